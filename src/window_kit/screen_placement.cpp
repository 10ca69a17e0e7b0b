#include "screen_placement.h"

#include <algorithm>

namespace {

// The start of a span of length size centred on [from, from + length).
int centred(int size, int from, int length)
{
    return from + (length - size) / 2;
}

// start moved into [low, low + room) as far as size allows, and to low when it cannot fit.
int within(int start, int size, int low, int room)
{
    return std::max(low, std::min(start, low + room - size));
}

} // namespace

QPoint CentredOnScreen(const QSize &frame, const QRect &around, const QRect &screen)
{
    const QPoint start(centred(frame.width(), around.x(), around.width()),
                       centred(frame.height(), around.y(), around.height()));
    if (!screen.isValid())
        return start;
    return {within(start.x(), frame.width(), screen.x(), screen.width()),
            within(start.y(), frame.height(), screen.y(), screen.height())};
}

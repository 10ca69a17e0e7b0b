/*
 * Maps each icon to its image-list key; any value other than Null or InUse gives the used key.
 */
#include "log_row.h"

QString LogIconKey(LogIcon icon)
{
    switch (icon) {
    case LogIcon::Null:
        return QStringLiteral("NULL");
    case LogIcon::InUse:
        return QStringLiteral(u"使用中");
    case LogIcon::Used:
        break;
    }
    return QStringLiteral(u"使用済");
}

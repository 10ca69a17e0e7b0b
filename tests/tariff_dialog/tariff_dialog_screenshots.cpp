// Writes a picture of the tariff dialog for each rate kind: tariff_dialog_kind<N>.png in the
// folder given as the first argument. Run offscreen.
#include "fake_prompts.h"
#include "set_rate_dialog.h"
#include "tariff_fixture.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    for (int kind = 0; kind < 4; ++kind) {
        TariffFixture fx({QStringLiteral(u"ぷららネット"), QStringLiteral("ISP-B")});
        SetFullTariff(fx.table.slots[0], kind);
        FakePrompts prompts;
        frmSetRate dialog(*fx.model, prompts);
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(QDir(folder).filePath(QStringLiteral("tariff_dialog_kind%1.png").arg(kind)));
    }
    return 0;
}

// Writes a picture of the tariff dialog for each rate kind: tariff_dialog_kind<N><SUFFIX>.png
// in the folder given as the first argument (SUFFIX, the second, names the scale, "@2x").
// Each must fit a 1024 x 768 screen; the program fails when one does not. Run offscreen.
#include "fake_prompts.h"
#include "set_rate_dialog.h"
#include "tariff_fixture.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString suffix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    int status = 0;
    for (int kind = 0; kind < 4; ++kind) {
        TariffFixture fx({QStringLiteral(u"ぷららネット"), QStringLiteral("ISP-B")});
        SetFullTariff(fx.table.slots[0], kind);
        fx.table.slots[0].BudgetMoney = 5000;
        fx.table.slots[0].BudgetHangUp = true;
        FakePrompts prompts;
        frmSetRate dialog(*fx.model, prompts);
        dialog.show();
        QApplication::processEvents();
        const QString name = QStringLiteral("tariff_dialog_kind%1%2.png").arg(kind).arg(suffix);
        dialog.grab().save(QDir(folder).filePath(name));
        const QSize size = dialog.frameGeometry().size();
        QTextStream(stdout) << name << ": " << size.width() << " x " << size.height() << "\n";
        if (size.width() > 1024 || size.height() > 768)
            status = 1;
    }
    return status;
}

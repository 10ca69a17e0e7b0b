/*
 * Tests the shell's dialogs and log commands: the splash and about windows, the lookup of a
 * system-info tool on the PATH, the log save dialog, and LogCommands' save-as and delete. Log
 * tests write a one-row log with writeLog into a temporary folder, run LogCommands against
 * ScriptedPrompts, whose answers are queued and whose questions are recorded, then check the
 * files, the questions and the ConnectionLog model. Tests that need a real QMessageBox start a
 * zero-delay timer before the blocking call, so the box is inspected and closed from inside its
 * own modal loop.
 */
#include "about_dialog.h"
#include "connection_log.h"
#include "log_commands.h"
#include "message_box_prompts.h"
#include "shell_fakes.h"
#include "splash_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Save-as with the dialog's answer given by the test.
class ChosenPath final : public LogCommands
{
public:
    // Passes nullptr as LogCommands' third argument. choosePath returns the fixed path, so saveAs
    // runs without a file dialog; an empty path acts as a cancelled dialog.
    ChosenPath(ConnectionLog &log, Prompts &prompts, QString path)
        : LogCommands(log, prompts, nullptr), path(std::move(path)) {}
    QString choosePath() override { return path; }

private:
    QString path;
};

// Overwrites path with one CRLF-ended row. If the open fails, QVERIFY records the failure but only
// returns from writeLog, so the calling test goes on.
void writeLog(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The literal is split after the hex escape because a \x escape consumes every following hex
    // digit, and "10" would otherwise become part of it.
    file.write("\"2026/03/01 09:00:00\",\"A\",\"000:01:00\",\"\xef\xbf\xa5" "10\",\"\"\r\n");
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splashShowsTheVersion()
    {
        frmSplash splash;
        QCOMPARE(frmSplash::VersionText(), QStringLiteral("Version 1.2.1"));
        splash.cutToUpperPanel();
        QCOMPARE(splash.size(), QSize(509, 278));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    }

    // A box of the main window's load, when no window of the program is active, belongs to
    // the splash, so it stands over it; with the owner minimized or hidden it stands alone.
    void boxWithoutActiveWindowStandsOverTheSplash()
    {
        frmSplash splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        MessageBoxPrompts prompts;
        prompts.setOwner(&splash);
        QList<QWidget *> owners;
        // The zero-delay shot fires once ask has entered the box's modal loop. It records the
        // box's parent, or null when no modal widget is up, then closes the box; on the Yes/No box
        // this gives the No checked below.
        auto answerNextBox = [&] {
            QTimer::singleShot(0, [&] {
                QWidget *box = QApplication::activeModalWidget();
                owners.append(box ? box->parentWidget() : nullptr);
                if (box)
                    box->close();
            });
        };
        // With no active window, the owner given to setOwner alone decides each box's parent.
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::activeWindow());
        answerNextBox();
        QCOMPARE(prompts.ask(QStringLiteral("CorrectDupNames LastError =  2"), PromptIcon::Exclamation,
                             PromptButtons::YesNo),
                 PromptAnswer::No);
        // A minimized owner, and then a closed one, must yield a box with no parent, as the last
        // comparison expects.
        splash.showMinimized();
        QApplication::setActiveWindow(nullptr);
        answerNextBox();
        prompts.ask(QStringLiteral("message"), PromptIcon::Information, PromptButtons::Ok);
        splash.close();
        QApplication::setActiveWindow(nullptr);
        answerNextBox();
        prompts.ask(QStringLiteral("message"), PromptIcon::Information, PromptButtons::Ok);
        QCOMPARE(owners, (QList<QWidget *> {&splash, nullptr, nullptr}));
    }

    void aboutBoxIsModalWithTheVersion()
    {
        AboutDialog about(nullptr, QString());
        QVERIFY(about.isModal());
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 1.2.1"));
    }

    void systemInfoButtonNeedsATool()
    {
        // An empty tool path leaves the button disabled; a non-empty one enables it. Each dialog
        // is a temporary that lives only for its check.
        QVERIFY(!AboutDialog(nullptr, QString()).systemInfoButton()->isEnabled());
        QVERIFY(AboutDialog(nullptr, QStringLiteral("/usr/bin/hardinfo")).systemInfoButton()->isEnabled());
    }

    void systemInfoToolIsFoundOnThePath()
    {
        QTemporaryDir folder;
        const QString tool = folder.filePath(QStringLiteral("hardinfo"));
        QFile file(tool);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Read and execute for the owner only, so the lookup sees an executable file.
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        file.close();
        const QByteArray path = qgetenv("PATH");
        // PATH holds only the temporary folder: the missing name is skipped and the second is
        // found there, while a list of only missing names yields an empty string.
        qputenv("PATH", folder.path().toUtf8());
        QCOMPARE(FindSystemInfoTool({QStringLiteral("no-such-tool"), QStringLiteral("hardinfo")}), tool);
        QCOMPARE(FindSystemInfoTool({QStringLiteral("no-such-tool")}), QString());
        qputenv("PATH", path);
    }

    void saveDialogHasTitleAndFilters()
    {
        // The dialog has no parent, so the unique_ptr is its only owner.
        std::unique_ptr<QFileDialog> dialog(MakeLogSaveDialog(nullptr));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("ログ保存ファイルの指定"));
        QCOMPARE(dialog->nameFilters(), (QStringList {QStringLiteral("CSV ファイル (*.Csv)"),
                                                      QStringLiteral("テキスト ファイル(*.Txt)"),
                                                      QStringLiteral("すべてのファイル (*.*)")}));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("CSV ファイル (*.Csv)"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // It opens in the documents folder (home where there is none), a name filled in.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(LogSaveFolder()).canonicalPath());
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("Kavelinログ.Csv"));
        // A name without an extension gets the chosen filter's.
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("Csv"));
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        // The signal is emitted by hand, so the suffix change checked next comes from what
        // MakeLogSaveDialog connects to filterSelected.
        Q_EMIT dialog->filterSelected(dialog->nameFilters().at(1));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("Txt"));
        // The all-files filter leaves no default suffix.
        Q_EMIT dialog->filterSelected(dialog->nameFilters().at(2));
        QVERIFY(dialog->defaultSuffix().isEmpty());
    }

    // Typed without an extension and accepted, the name is saved with ".Csv".
    void saveDialogAddsTheExtension()
    {
        QTemporaryDir folder;
        std::unique_ptr<QFileDialog> dialog(MakeLogSaveDialog(nullptr));
        dialog->setDirectory(folder.path());
        dialog->show();
        // The lookup relies on the shown dialog having a child line edit with this object name;
        // QVERIFY stops the test when it has none.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("月末"));
        // Return accepts the dialog, and the name without an extension gains the default suffix,
        // giving "月末.Csv".
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->selectedFiles().value(0), folder.filePath(QStringLiteral("月末.Csv")));
    }

    void saveAsCopiesAndSaysSo()
    {
        QTemporaryDir folder;
        ConnectionLog log(folder.path());
        writeLog(log.LogFilePath());
        ScriptedPrompts prompts;
        const QString target = folder.filePath(QStringLiteral("copy.Csv"));
        // The temporary ChosenPath copies the log to target and reports it through prompts.
        ChosenPath(log, prompts, target).saveAs();
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy starts with a fixed byte prefix, then the first quoted field of the row
        // writeLog wrote.
        QVERIFY(copy.readAll().startsWith("\xEF\xBB\xBF\"2026/03/01 09:00:00\""));
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked[0].text, QStringLiteral("ﾛｸﾞ情報を保存しました。\n\n保存ﾌｧｲﾙ名 : ") + target);
        QCOMPARE(prompts.asked[0].icon, PromptIcon::Information);
        QCOMPARE(prompts.asked[0].caption, QStringLiteral("名前を付けて保存 ログ"));
    }

    // A new name is simply made and an existing one was confirmed by the dialog; a folder
    // that cannot be written is refused with a message.
    void chosenPathIsConfirmed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("asked");
        // For a new name and for an existing one, ConfirmLogSavePath returns true without asking;
        // the queued No is never read.
        QTest::newRow("new") << QStringLiteral("new.Csv") << int(PromptAnswer::No) << true << QString();
        QTest::newRow("existing") << QStringLiteral("old.Csv") << int(PromptAnswer::No) << true << QString();
        // A file in a missing subfolder is refused whatever the answer: one question is asked, and
        // its text is the path followed by the message.
        QTest::newRow("folder not writable") << QStringLiteral("missing/new.Csv") << int(PromptAnswer::Yes)
                                             << false
                                             << QStringLiteral("\nこのﾌｧｲﾙは書き込み禁止です。\n別のﾌｧｲﾙ名を指定してください。");
    }
    void chosenPathIsConfirmed()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, taken);
        QFETCH(QString, asked);
        QTemporaryDir folder;
        writeLog(folder.filePath(QStringLiteral("old.Csv")));
        const QString path = folder.filePath(name);
        ScriptedPrompts prompts;
        prompts.answers = {PromptAnswer(answer)};
        // The result tells whether the chosen path may be used.
        QCOMPARE(ConfirmLogSavePath(path, prompts), taken);
        if (asked.isEmpty()) {
            QVERIFY(prompts.asked.isEmpty());
            return;
        }
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked[0].text, path + asked);
        QCOMPARE(prompts.asked[0].caption, QStringLiteral("ログ保存ファイルの指定"));
    }

    void cancelledSaveAsSaysNothing()
    {
        QTemporaryDir folder;
        ConnectionLog log(folder.path());
        writeLog(log.LogFilePath());
        ScriptedPrompts prompts;
        // An empty path from choosePath ends saveAs without a copy or a message.
        ChosenPath(log, prompts, QString()).saveAs();
        QVERIFY(prompts.asked.isEmpty());
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("No") << int(PromptAnswer::No) << false;
        QTest::newRow("Yes") << int(PromptAnswer::Yes) << true;
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        QTemporaryDir folder;
        ConnectionLog log(folder.path());
        writeLog(log.LogFilePath());
        // Reading the file fills the model, so it holds one row before the delete.
        log.ReadLogFile();
        ScriptedPrompts prompts;
        prompts.answers = {PromptAnswer(answer)};
        LogCommands(log, prompts, nullptr).deleteLog();
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked[0].text, QStringLiteral("本当にﾛｸﾞ情報を削除しても宜しいですか？"));
        QCOMPARE(prompts.asked[0].icon, PromptIcon::Question);
        QCOMPARE(prompts.asked[0].buttons, PromptButtons::YesNoDefaultNo);
        QCOMPARE(prompts.asked[0].caption, QStringLiteral("削除 ログ"));
        // Yes removes the file, empties the model and disables the log commands; No leaves all
        // three unchanged.
        QCOMPARE(QFile::exists(log.LogFilePath()), !deleted);
        QCOMPARE(log.model()->rowCount(), deleted ? 0 : 1);
        QCOMPARE(log.model()->logCommandsEnabled(), !deleted);
    }

    // The deletion cannot be undone: Enter on its question keeps the log.
    void enterOnTheDeleteQuestionKeepsTheLog()
    {
        QTemporaryDir folder;
        ConnectionLog log(folder.path());
        writeLog(log.LogFilePath());
        log.ReadLogFile();
        MessageBoxPrompts prompts;
        QString defaultText;
        // Queued before deleteLog blocks, this runs inside the question's modal loop.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (QPushButton *button = box->defaultButton())
                defaultText = box->standardButton(button) == QMessageBox::No ? "No" : button->text();
            // Return presses the default button, which must keep the file and its row.
            QTest::keyClick(box, Qt::Key_Return);
        });
        LogCommands(log, prompts, nullptr).deleteLog();
        QCOMPARE(defaultText, QStringLiteral("No"));
        QVERIFY(QFile::exists(log.LogFilePath()));
        QCOMPARE(log.model()->rowCount(), 1);
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"

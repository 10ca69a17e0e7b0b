/*
 * Checks CheckPlatform against fixed platform descriptions, with a scripted prompt recorder in
 * place of real dialogs. Accepted platforms yield supported with an IsWindows98 flag and a
 * PlatformCode, and ask nothing. Refused ones yield supported false after exactly one warning.
 */
#include "fixed_platform.h"
#include "platform_check.h"
#include "shell_fakes.h"

#include <QTest>

class TestPlatformCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void supportedPlatforms_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("isWindows98");
        QTest::addColumn<int>("platformCode");
        // In these rows the 9x family at 4.10 and 4.90 maps to code 98, while 4.0 maps to 95.
        QTest::newRow("Windows 95 (4.0)") << int(PlatformFamily::Windows9x) << 4 << 0 << false << 95;
        QTest::newRow("Windows 98 (4.10)") << int(PlatformFamily::Windows9x) << 4 << 10 << true << 98;
        QTest::newRow("Windows Me (4.90)") << int(PlatformFamily::Windows9x) << 4 << 90 << true << 98;
        // An unknown family is still accepted, with code 95 and IsWindows98 false.
        QTest::newRow("unknown family") << int(PlatformFamily::Other) << 5 << 0 << false << 95;
    }
    void supportedPlatforms()
    {
        QFETCH(int, family);
        QFETCH(int, major);
        QFETCH(int, minor);
        ScriptedPrompts prompts;
        const PlatformCheckResult result =
            CheckPlatform(FixedPlatform(PlatformFamily(family), major, minor), prompts);
        QVERIFY(result.supported);
        QTEST(result.IsWindows98, "isWindows98");
        QTEST(result.PlatformCode, "platformCode");
        QVERIFY(prompts.asked.isEmpty());
    }

    void refusedPlatformsWarnOnce_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("NT") << int(PlatformFamily::NT);
        QTest::newRow("Win32s") << int(PlatformFamily::Win32s);
    }
    void refusedPlatformsWarnOnce()
    {
        QFETCH(int, family);
        ScriptedPrompts prompts;
        // Both refused families are checked at version 4.0, the same version that is accepted as
        // code 95 for the 9x family.
        const PlatformCheckResult result = CheckPlatform(FixedPlatform(PlatformFamily(family), 4, 0), prompts);
        QVERIFY(!result.supported);
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked[0].text, QStringLiteral("このﾌﾟﾛｸﾞﾗﾑは、Windows 95/98でのみ使用可能です。"));
        QCOMPARE(prompts.asked[0].icon, PromptIcon::Exclamation);
        QCOMPARE(prompts.asked[0].buttons, PromptButtons::Ok);
        // The warning's caption is expected to be empty.
        QVERIFY(prompts.asked[0].caption.isEmpty());
    }

    void linuxCountsAsWindows98()
    {
        ScriptedPrompts prompts;
        // The real Linux platform info is accepted and reported with code 98, the same code the
        // 4.10 and 4.90 rows get.
        const PlatformCheckResult result = CheckPlatform(LinuxPlatformInfo(), prompts);
        QVERIFY(result.supported);
        QCOMPARE(result.PlatformCode, 98);
    }
};

QTEST_GUILESS_MAIN(TestPlatformCheck)
#include "test_platform_check.moc"

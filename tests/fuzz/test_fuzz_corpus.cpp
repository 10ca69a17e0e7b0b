// Every file of the fuzz targets' seed corpus goes through both readers, so that the seeds
// stay what their names say: a checkpoints file named "connection-…" holds a connection,
// "booked-…" only booked links, "rejected-…" is reported and kept aside; a records file
// named "N-link(s)-…" holds N links. The other corpus's files must only be read safely.
#include "dial_up.h"
#include "reader_inputs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both corpora as rows: the file's corpus and name.
void corpusRows()
{
    QTest::addColumn<QString>("corpus");
    QTest::addColumn<QString>("path");
    for (const QString &corpus : {QStringLiteral("checkpoints"), QStringLiteral("link_records")}) {
        QDirIterator files(QStringLiteral(KAVELIN_FUZZ_CORPUS "/") + corpus, QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            QTest::addRow("%s/%s", qPrintable(corpus), qPrintable(QFileInfo(path).fileName()))
                << corpus << path;
        }
    }
}

} // namespace

class TestFuzzCorpus : public QObject
{
    Q_OBJECT

    QTemporaryDir root;
    QTemporaryDir dataFolder;
    std::unique_ptr<DialUp> dialUp;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(root.isValid() && dataFolder.isValid());
        qputenv("SELVIC_ROOT", QFile::encodeName(root.path()));
        dialUp = LoadLibraryFrom(QCoreApplication::applicationDirPath());
        QVERIFY2(dialUp, "libselvic.so did not load from the test's folder");
    }

    void checkpointsReader_data() { corpusRows(); }
    void checkpointsReader()
    {
        QFETCH(QString, corpus);
        QFETCH(QString, path);
        const CheckpointsRead read = ReadAsCheckpoints(dataFolder.path(), fileBytes(path));
        if (corpus != QLatin1String("checkpoints"))
            return;
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(QLatin1String("connection-"))) {
            QVERIFY(read.connection);
            QVERIFY(!read.rejected);
        } else if (name.startsWith(QLatin1String("booked-"))) {
            QVERIFY(!read.connection);
            QVERIFY(read.bookedLinks > 0);
            QVERIFY(!read.rejected);
        } else {
            QVERIFY2(name.startsWith(QLatin1String("rejected-")), qPrintable(name));
            QVERIFY(read.rejected);
            QVERIFY(!read.connection);
        }
    }

    void linkRecordsReader_data() { corpusRows(); }
    void linkRecordsReader()
    {
        QFETCH(QString, corpus);
        QFETCH(QString, path);
        const qsizetype links = ReadAsLinkRecords(*dialUp, root.path(), fileBytes(path));
        if (corpus != QLatin1String("link_records"))
            return;
        bool named = false;
        const int expected = QFileInfo(path).fileName().section(QLatin1Char('-'), 0, 0).toInt(&named);
        QVERIFY2(named, qPrintable(path));
        QCOMPARE(links, qsizetype(expected));
    }
};

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "test_fuzz_corpus.moc"

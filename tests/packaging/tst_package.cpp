// The Debian package: built by CPack from this build folder, unpacked with dpkg-deb, checked file by file, and
// its program started from the unpacked /opt folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Outcome of one child process as run() reports it; the output field holds stdout and stderr
// interleaved, because run() merges the two channels.
struct Run
{
    // Stays -1 when the process timed out, could not be started or ended by a signal, so every
    // check against 0 fails in each of these cases.
    int exitCode = -1;
    QByteArray output;
};

// Starts the program and blocks for up to timeoutMs, five minutes by default, since cpack can be
// slow. If waitForFinished fails, whether from a timeout or a start that never happened, the child
// is killed and reaped so it cannot outlive the test, and the Run comes back with -1 and no
// output.
Run run(const QString &program, const QStringList &arguments, const QString &workingDir = {}, int timeoutMs = 300000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash or signal gives CrashExit, whose exit code means nothing, so it is mapped to -1 and
    // never reads as success.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Read only after the process has finished, so everything it wrote is already buffered.
    result.output = process.readAll();
    return result;
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private:
    // Holds the built .deb and its unpacked tree. Every test function reuses the one package that
    // initTestCase builds here.
    QTemporaryDir m_work;
    // The unpacked package tree: absolute paths inside the package are appended to it through
    // rooted().
    QString m_root;
    QString m_deb;

    // Plain concatenation, so the argument must start with '/'. "/opt/velmora2" becomes
    // "<root>/opt/velmora2".
    QString rooted(const QString &path) const { return m_root + path; }

private Q_SLOTS:
    // Runs once before the other slots. It skips the whole test when any needed tool is missing,
    // builds the package with cpack from the build folder's CPack config into m_work, and extracts
    // it with dpkg-deb -x, which runs no maintainer scripts. A failure here fails every test.
    void initTestCase()
    {
        for (const char *tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (tools/deps.sh)").arg(QLatin1String(tool))));
        }
        QVERIFY(m_work.isValid());
        const Run cpack = run(QStringLiteral("cpack"),
                              {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), m_work.path(),
                               QStringLiteral("--config"), QStringLiteral(VELMORA_BINARY_DIR "/CPackConfig.cmake")},
                              QStringLiteral(VELMORA_BINARY_DIR));
        QVERIFY2(cpack.exitCode == 0, cpack.output.constData());
        // The name is fixed at compile time from the version and the amd64 architecture, so a
        // package with any other name fails the next check.
        m_deb = m_work.filePath(QStringLiteral("velmora2_" VELMORA_VERSION "_amd64.deb"));
        QVERIFY2(QFileInfo::exists(m_deb), cpack.output.constData());
        m_root = m_work.filePath(QStringLiteral("root"));
        const Run unpack = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
        QVERIFY2(unpack.exitCode == 0, unpack.output.constData());
    }

    // dpkg-deb -f prints only the Depends field. Each check is a substring match, so a library
    // name followed by its soname version still counts.
    void controlNamesTheRunTimePackages()
    {
        const Run depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")});
        QCOMPARE(depends.exitCode, 0);
        // Found by dpkg-shlibdeps from the linked libraries, plus what is started or loaded at run time.
        for (const char *package :
             {"libqt6widgets6", "libqt6sql6", "libsodium", "libarchive", "putty-tools", "libqt6sql6-sqlite"})
            QVERIFY2(depends.output.contains(package), depends.output.constData());
    }

    // Each path is checked inside the unpacked root. The launchers must carry the execute bit,
    // because dpkg-deb -x keeps the modes stored in the package.
    void programFolderAndDesktopFilesAreInPlace()
    {
        for (const char *file : {"/opt/velmora2/Velmora2", "/opt/velmora2/update", "/opt/velmora2/fingerprint.sh"})
            QVERIFY2(QFileInfo(rooted(QLatin1String(file))).isExecutable(), file);
        for (const char *file :
             {"/opt/velmora2/img/router.bmp", "/opt/velmora2/img/router-ping-ok.bmp",
              "/opt/velmora2/translations/velmora_en.qm", "/opt/velmora2/installed-by-package",
              "/usr/share/applications/velmora2.desktop", "/usr/share/icons/hicolor/256x256/apps/velmora2.png",
              "/usr/share/mime/packages/velmora2.xml"})
            QVERIFY2(QFileInfo(rooted(QLatin1String(file))).isFile(), file);
        // ext only has to exist as a folder; it may be empty.
        QVERIFY(QDir(rooted(QStringLiteral("/opt/velmora2/ext"))).exists());
        const QFileInfo command(rooted(QStringLiteral("/usr/bin/velmora2")));
        QVERIFY(command.isSymLink());
        // The link must hold the absolute installed path, not a path into the unpacked root, so
        // /usr/bin/velmora2 works once the package is installed.
        QCOMPARE(command.symLinkTarget(), QStringLiteral("/opt/velmora2/Velmora2"));
        // Nothing of a run travels in the package.
        QVERIFY(!QFileInfo::exists(rooted(QStringLiteral("/opt/velmora2/settings.ini"))));
        QVERIFY(!QFileInfo::exists(rooted(QStringLiteral("/opt/velmora2/Data"))));
    }

    // desktop-file-validate must both succeed and print nothing, so a warning also fails the test.
    void desktopEntryIsValid()
    {
        const QString entry = rooted(QStringLiteral("/usr/share/applications/velmora2.desktop"));
        const Run validate = run(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY2(validate.exitCode == 0 && validate.output.trimmed().isEmpty(), validate.output.constData());
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Keys are matched with a newline on each side, so each must be a whole line of the entry,
        // not a prefix of a longer value.
        QVERIFY(text.contains("\nExec=velmora2 %f\n"));
        QVERIFY(text.contains("\nIcon=velmora2\n"));
        // This type has to equal the one declared in the MIME package, which
        // mimeTypeClaimsKavixFiles checks.
        QVERIFY(text.contains("\nMimeType=application/x-velmora-kavix;\n"));
    }

    // The MIME type maps "*.kavix" to the type the desktop entry opens, and shared-mime-info accepts it.
    void mimeTypeClaimsKavixFiles()
    {
        // Each mime-type element overwrites type, so the last one wins. Each glob is collected,
        // and exactly one "*.kavix" pattern is required.
        QFile xml(rooted(QStringLiteral("/usr/share/mime/packages/velmora2.xml")));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&xml);
        QString type;
        QStringList globs;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("mime-type"))
                type = reader.attributes().value(QLatin1String("type")).toString();
            else if (reader.name() == QLatin1String("glob"))
                globs << reader.attributes().value(QLatin1String("pattern")).toString();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(type, QStringLiteral("application/x-velmora-kavix"));
        QCOMPARE(globs, QStringList{QStringLiteral("*.kavix")});

        // Only the rest of this function needs the tool; the XML checks above have already
        // counted.
        if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
            QSKIP("update-mime-database is not installed");
        const QString mime = rooted(QStringLiteral("/usr/share/mime"));
        // The unpacked root is where the tool should look, so it has nothing to warn about.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(rooted(QStringLiteral("/usr/share"))));
        // Writes the generated caches, globs2 among them, into the unpacked tree inside m_work.
        // The system MIME database is not touched.
        const Run update = run(QStringLiteral("update-mime-database"), {mime});
        QVERIFY2(update.exitCode == 0 && update.output.trimmed().isEmpty(), update.output.constData());
        QFile globs2(mime + QStringLiteral("/globs2"));
        QVERIFY(globs2.open(QIODevice::ReadOnly));
        // Each globs2 line is weight:type:pattern, so matching from the first colon ignores the
        // weight.
        QVERIFY(globs2.readAll().contains(":application/x-velmora-kavix:*.kavix"));
    }

    // Started from the package's folder, the program keeps its tables and settings folder in the user's folders
    // and writes nothing into /opt.
    void unpackedProgramUsesTheUsersFolders()
    {
        // A fake home under m_work. The XDG variables are removed so the program falls back to
        // ~/.config and ~/.local/share inside it.
        const QString home = m_work.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.insert(QStringLiteral("HOME"), home);
        // offscreen lets the GUI program start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(rooted(QStringLiteral("/opt/velmora2/Velmora2")), QStringList());
        QVERIFY(program.waitForStarted());
        const QString data = home + QStringLiteral("/.local/share/Velmora2/Data");
        // The tables come one after the other, and the lock before them: wait until all of them are there.
        const auto runFiles = [&data] {
            QStringList present;
            for (const char *name : {"DBprvek.dbf", "DBpropoj.dbf", "velmora2.lock"}) {
                if (QFileInfo::exists(data + u'/' + QLatin1String(name)))
                    present << QLatin1String(name);
            }
            return present;
        };
        QTRY_COMPARE_WITH_TIMEOUT(runFiles(),
                                  QStringList({QStringLiteral("DBprvek.dbf"), QStringLiteral("DBpropoj.dbf"),
                                               QStringLiteral("velmora2.lock")}),
                                  30000);
        QVERIFY(QDir(home + QStringLiteral("/.config/Velmora2")).exists());
        // Still running shows the files came from a live run, not one that exited early.
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
        QVERIFY(!QFileInfo::exists(rooted(QStringLiteral("/opt/velmora2/Data"))));
        QVERIFY(!QFileInfo::exists(rooted(QStringLiteral("/opt/velmora2/settings.ini"))));
    }
};

// Needs no GUI in this process: the program under test runs as a separate process.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"

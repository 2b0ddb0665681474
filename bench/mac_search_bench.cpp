// MAC search over 40 switches that each take about a second per command, walked with the default number of
// sessions and then one by one, in the same run. The benchmark moves into a network namespace of its own, where
// the switches are 127.0.0.1 to 127.0.0.40, all served by one test sshd, so no traffic leaves the machine and each
// switch has a host key entry of its own, as real devices do. Needs root, sshd and plink, like the window tests.
#include "automation/DeviceWalk.h"
#include "automation/windows/CredentialBoxes.h"
#include "automation/windows/MacSearchWindow.h"
#include "model/MapTables.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TestSshd.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <QProcess>

#include <algorithm>
#include <cstdio>

#include <sched.h>

using namespace velmora;

namespace {

constexpr int Switches = 40;

double search(MacSearchWindow &window, int sessions, int *rows)
{
    window.setSessions(sessions);
    window.setMode(false, false, QString(), QString());
    window.show();
    window.credentialBoxes()->userBox()->setText(test::TestSshd::user());
    window.credentialBoxes()->passwordBox()->setText(test::TestSshd::password());
    bool ended = false;
    const auto connection = QObject::connect(&window, &MacSearchWindow::searchEnded, &window, [&] { ended = true; });
    QElapsedTimer clock;
    clock.start();
    window.credentialBoxes()->connectButton()->click();
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = clock.elapsed() / 1000.0;
    QObject::disconnect(connection);
    *rows = int(window.foundRows().size());
    if (!window.noticeLabel()->text().isEmpty())
        std::printf("notices: %s\n", qPrintable(window.noticeLabel()->text()));
    window.reject();
    return seconds;
}

bool enterOwnNetwork(QString *whyNot)
{
    if (::unshare(CLONE_NEWNET) != 0) {
        *whyNot = QStringLiteral("cannot make a network namespace (needs root)");
        return false;
    }
    QProcess ip;
    ip.start(QStringLiteral("ip"),
             {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
    if (!ip.waitForFinished(10000) || ip.exitCode() != 0) {
        *whyNot = QStringLiteral("cannot bring up loopback in the namespace");
        return false;
    }
    return true;
}

void report(const char *name, double seconds, int rows)
{
    std::printf("RESULT walk_%s %.2f s\nRESULT rows_%s %d rows\n", name, seconds, name, rows);
    std::fflush(stdout);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QString whyNot;
    if (!enterOwnNetwork(&whyNot)) {
        std::fprintf(stderr, "cannot run: %s\n", qPrintable(whyNot));
        return 1;
    }
    QApplication app(argc, argv);
    test::TestSshd sshd;
    sshd.setListenOnAllAddresses(true); // this namespace has loopback alone
    if (!sshd.start(&whyNot)) {
        std::fprintf(stderr, "cannot run: %s\n", qPrintable(whyNot));
        return 1;
    }
    sshd.setAnswer(QStringLiteral("sh int status"),
                   test::deviceFixture(QStringLiteral("interfaces-status/c3750-mixed-statuses.txt"), true), 1000);
    sshd.setAnswer(QStringLiteral("sh mac address-table"),
                   test::deviceFixture(QStringLiteral("mac-address-table/c2960-with-total.txt"), true), 1000);

    test::ProgramFolder folder;
    QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/fingerprint.sh"),
                folder.filePath(QStringLiteral("fingerprint.sh")));
    QFile::setPermissions(folder.filePath(QStringLiteral("fingerprint.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    MapTables tables;
    if (!tables.create(folder.filePath(QStringLiteral("Data"))))
        return 1;
    for (int i = 1; i <= Switches; ++i)
        tables.appendElement(test::device(i, QStringLiteral("Pict%1").arg(i), KindSwitch,
                                          QStringLiteral("sw%1").arg(i, 2, 10, QLatin1Char('0')),
                                          QStringLiteral("127.0.0.%1").arg(i)));

    RunnerConfig config;
    config.programDir = folder.path();
    config.port = sshd.port();
    // Generous budgets: on a loaded machine a cut-off answer would make the parallel walk look faster than it is.
    config.fingerprintBudgetMs = 20000;
    config.clientBudgetMs = 20000;
    CredentialSource credentials;
    MacSearchWindow window(&tables, credentials);
    window.setRunnerConfig(config);

    // The first walk meets 40 host keys it has never seen; fingerprint.sh stores them one after the other.
    int rows = 0;
    const double firstWalk = search(window, DeviceWalk::DefaultSessions, &rows);
    report("first_keys_stored", firstWalk, rows);
    QList<double> known;
    int knownRows = 0;
    for (int run = 0; run < 3; ++run)
        known << search(window, DeviceWalk::DefaultSessions, &knownRows);
    report("16_sessions", median(known), knownRows);
    for (int sessions : {8, Switches}) {
        const double seconds = search(window, sessions, &rows);
        report(sessions == 8 ? "8_sessions" : "40_sessions", seconds, rows);
    }
    int serialRows = 0;
    const double serial = search(window, 1, &serialRows);
    report("one_by_one", serial, serialRows);
    sshd.stop();
    return 0;
}

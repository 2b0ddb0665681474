// MAC search over 40 switches that each take about a second per command, walked with the default number of
// sessions and then one by one, in the same run. All switches are the test sshd on 127.0.0.1 (a fixed port of
// its own), so no traffic leaves the machine. Needs root, sshd and plink, like the window tests.
#include "automation/CredentialBoxes.h"
#include "automation/DeviceWalk.h"
#include "automation/MacSearchWindow.h"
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

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::TestSshd sshd;
    QString whyNot;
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
                                          QStringLiteral("127.0.0.1")));

    RunnerConfig config;
    config.programDir = folder.path();
    config.port = sshd.port();
    // Generous budgets: on a loaded machine a cut-off answer would make the parallel walk look faster than it is.
    config.fingerprintBudgetMs = 20000;
    config.clientBudgetMs = 20000;
    CredentialSource credentials;
    MacSearchWindow window(&tables, credentials);
    window.setRunnerConfig(config);

    int parallelRows = 0;
    int serialRows = 0;
    const double parallel = search(window, DeviceWalk::DefaultSessions, &parallelRows);
    std::printf("%d switches, %d sessions: %.1f s, %d rows\n", Switches, DeviceWalk::DefaultSessions, parallel,
                parallelRows);
    std::fflush(stdout);
    for (int sessions : {8, Switches}) {
        int rows = 0;
        const double seconds = search(window, sessions, &rows);
        std::printf("%d switches, %d sessions: %.1f s, %d rows\n", Switches, sessions, seconds, rows);
        std::fflush(stdout);
    }
    // The same walk without fingerprint.sh (every key is cached by now): what the extra connection per command costs.
    test::ProgramFolder bare;
    RunnerConfig bareConfig = config;
    bareConfig.programDir = bare.path();
    window.setRunnerConfig(bareConfig);
    int bareRows = 0;
    const double bareSeconds = search(window, DeviceWalk::DefaultSessions, &bareRows);
    std::printf("%d switches, %d sessions, no fingerprint.sh: %.1f s, %d rows\n", Switches, DeviceWalk::DefaultSessions,
                bareSeconds, bareRows);
    std::fflush(stdout);
    window.setRunnerConfig(config);
    const double serial = search(window, 1, &serialRows);
    std::printf("%d switches, one by one: %.1f s, %d rows\n", Switches, serial, serialRows);
    std::printf("speed-up %.1fx; same rows: %s\n", serial / parallel, parallelRows == serialRows ? "yes" : "no");
    sshd.stop();
    return 0;
}

/*
 * Hosts an UpdateSequence in a fixed-size window, connecting its progress and status signals
 * straight to the bar and the label and showing its errors in message boxes that do not block it.
 * The sequence is started after the first show and again on each activation, relying on start()
 * doing nothing after its first call. When the sequence ends the close button appears; on success
 * the main program is launched detached from the installation folder and the window closes, while
 * a failed launch leaves the window open with an error box.
 */
#include "updater/UpdaterWindow.h"

#include "updater/UpdateSequence.h"
#include "updater/UpdateServer.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace velmora {

UpdaterWindow::UpdaterWindow(const QString &installDir, QWidget *parent)
    : QWidget(parent), m_sequence(new UpdateSequence(installDir, this)), m_progress(new QProgressBar(this)),
      m_status(new QLabel(this)), m_close(new QPushButton(this))
{
    setFixedSize(419, 121);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setGeometry(17, 16, 384, 20);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_status->setObjectName(QStringLiteral("Label1"));
    m_status->setGeometry(17, 46, 384, 20);
    m_close->setObjectName(QStringLiteral("Button1"));
    m_close->setGeometry(163, 80, 92, 28);
    // Stays hidden until the sequence has finished or another updater was found.
    m_close->hide();
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    retranslateUi();

    connect(m_sequence, &UpdateSequence::progressChanged, m_progress, &QProgressBar::setValue);
    connect(m_sequence, &UpdateSequence::statusChanged, m_status, &QLabel::setText);
    connect(m_sequence, &UpdateSequence::errorOccurred, this, &UpdaterWindow::showError);
    connect(m_sequence, &UpdateSequence::finished, this, &UpdaterWindow::sequenceFinished);
    // The other updater goes on; this one shows why it does nothing and ends by itself.
    connect(m_sequence, &UpdateSequence::alreadyRunning, this, [this] {
        m_close->show();
        // The timer is bound to this window, so it is dropped if the window goes away first.
        QTimer::singleShot(AlreadyRunningShownMs, this, &QWidget::close);
    });
}

void UpdaterWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Let the window paint first; the sequence ignores every start after the first.
    QTimer::singleShot(0, m_sequence, &UpdateSequence::start);
}

void UpdaterWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Activation is a second trigger for start(); a repeated call is harmless because the sequence
    // starts only once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_sequence->start();
    else if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void UpdaterWindow::retranslateUi()
{
    setWindowTitle(tr("Update"));
    m_close->setText(tr("Zavřít"));
}

void UpdaterWindow::showError(const QString &text)
{
    // Not waited for: the sequence goes on cleaning up while the message is read.
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("UpdateError"));
    // open() returns at once, and the box deletes itself when dismissed, so repeated errors do not
    // pile up memory.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void UpdaterWindow::sequenceFinished(bool succeeded)
{
    m_close->show();
    if (!succeeded)
        return;
    const QString installDir = m_sequence->installDir();
    const QString program = QDir(installDir).filePath(mainProgramFileName());
    // The new program runs from the installation folder as its working directory and is not tied
    // to this process.
    if (!QProcess::startDetached(program, {}, installDir)) {
        showError(tr("Program %1 nelze spustit.").arg(program));
        return;
    }
    close();
}

} // namespace velmora

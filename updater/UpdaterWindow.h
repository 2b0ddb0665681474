#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmora {

class UpdateSequence;

// The updater's only window: a progress bar, the status line and "Zavřít", shown once the update has ended. The
// update starts when the window is first shown; after success the new Velmora2 is started and the window closes.
class UpdaterWindow : public QWidget
{
    Q_OBJECT
public:
    explicit UpdaterWindow(const QString &installDir, QWidget *parent = nullptr);

    UpdateSequence *sequence() const { return m_sequence; }

    // How long the note that another updater runs stays before the window closes.
    static constexpr int AlreadyRunningShownMs = 5000;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void showError(const QString &text);
    void sequenceFinished(bool succeeded);

    UpdateSequence *m_sequence;
    QProgressBar *m_progress;
    QLabel *m_status;
    QPushButton *m_close;
};

} // namespace velmora

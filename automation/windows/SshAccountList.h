#pragma once

#include "automation/windows/CredentialBoxes.h"
#include "automation/discovery/NetworkDiscovery.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace velmora::discovery {

// The password manager's accounts marked "SSH účet", in the order of trying: each row has a tick, rows move with
// "Nahoru"/"Dolů" or by dragging, and "Správce hesel" opens the manager (to unlock it or mark accounts). Only
// account names are kept here; passwords are read from the manager when a walk starts.
class SshAccountList : public QWidget
{
    Q_OBJECT
public:
    explicit SshAccountList(CredentialSource source, QWidget *parent = nullptr);

    // Takes the manager's accounts anew; the order and ticks the user set stay.
    void refresh();
    // The ticked accounts in order. False (with the name of the account) when a ticked account is no longer
    // offered by the manager; the list is then refreshed.
    bool tickedCredentials(QList<DiscoveryCredential> *credentials, QString *missing);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void move(int step);

    CredentialSource m_source;
    QListWidget *m_list;
    QPushButton *m_up;
    QPushButton *m_down;
    QPushButton *m_manager;
    QLabel *m_note;
};

} // namespace velmora::discovery

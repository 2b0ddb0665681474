/*
 * Builds the shared login row: a name box, read back trimmed; a masked password box; the connect
 * button, whose click is forwarded as connectRequested; and the password-manager button. Chosen
 * credentials enter only through fillFromChosen, which runs when the program shows the widget and
 * after the manager closes. A chosen pair whose user or password is "x" leaves the boxes
 * untouched.
 */
#include "automation/windows/CredentialBoxes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace velmora {

CredentialBoxes::CredentialBoxes(CredentialSource source, QWidget *parent)
    : QWidget(parent), m_source(std::move(source)), m_user(new QLineEdit(this)), m_password(new QLineEdit(this)),
      m_connect(new QPushButton(this)), m_manager(new QPushButton(this))
{
    setObjectName(QStringLiteral("credentialBoxes"));
    m_user->setObjectName(QStringLiteral("Edit1"));
    m_password->setObjectName(QStringLiteral("Edit2"));
    m_password->setEchoMode(QLineEdit::Password);
    m_connect->setObjectName(QStringLiteral("Button1"));
    m_manager->setObjectName(QStringLiteral("Button2"));
    // Not auto-default, so Enter pressed in a dialog does not open the password manager.
    m_manager->setAutoDefault(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_user);
    layout->addWidget(m_password);
    layout->addWidget(m_connect);
    layout->addWidget(m_manager);
    retranslateUi();

    connect(m_connect, &QPushButton::clicked, this, &CredentialBoxes::connectRequested);
    // Without a manager callback the button does nothing; otherwise the boxes are refilled once
    // the manager has closed.
    connect(m_manager, &QPushButton::clicked, this, [this] {
        if (m_source.showPasswordManager)
            m_source.showPasswordManager(this, [this] { fillFromChosen(); });
    });
}

void CredentialBoxes::retranslateUi()
{
    // Hints only: an empty box sends nothing rather than a word the user never typed.
    m_user->setPlaceholderText(tr("Jméno"));
    m_password->setPlaceholderText(tr("Heslo"));
    // The button is relabelled only while it still shows what this method last set (nothing at
    // first), so a window's own text survives a language change.
    if (m_connect->text() == m_connectText) {
        m_connectText = tr("Připojit");
        m_connect->setText(m_connectText);
    }
    m_manager->setText(tr("Správce hesel"));
}

void CredentialBoxes::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

QString CredentialBoxes::user() const
{
    // The same name the password manager stores: spaces around it are never part of a login.
    return m_user->text().trimmed();
}

QString CredentialBoxes::password() const
{
    return m_password->text();
}

void CredentialBoxes::fillFromChosen()
{
    if (!m_source.chosen)
        return;
    const auto [user, password] = m_source.chosen();
    // Either value being the placeholder leaves both boxes as they were.
    if (!credentialsChosen(user, password))
        return;
    m_user->setText(user);
    m_password->setText(password);
}

void CredentialBoxes::showEvent(QShowEvent *event)
{
    // Only shows the program itself triggers refill the boxes; shows coming from the window
    // system, such as restoring, do not.
    QWidget::showEvent(event);
    // The window is shown (activated) again: it takes the credentials chosen since.
    if (!event->spontaneous())
        fillFromChosen();
}

} // namespace velmora

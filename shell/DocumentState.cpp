#include "shell/DocumentState.h"

#include <QFileInfo>

namespace velmora {

DocumentState::DocumentState(QObject *parent) : QObject(parent) {}

QString DocumentState::title() const
{
    return m_starShown ? m_baseTitle + u'*' : m_baseTitle;
}

void DocumentState::markModified()
{
    if (m_modified)
        return;
    m_modified = true;
    m_starShown = true;
    emitTitle();
}

void DocumentState::clearModified()
{
    m_modified = false;
    m_starShown = false;
    emitTitle();
}

void DocumentState::setFile(const QString &path)
{
    m_currentFileName = path;
    m_untitledSource = nullptr;
    m_baseTitle = QStringLiteral("Velmora2 - ") + QFileInfo(path).fileName();
    clearModified();
}

void DocumentState::setCurrentFileName(const QString &path)
{
    m_currentFileName = path;
}

void DocumentState::startNewMap()
{
    m_currentFileName = NoFile;
    m_untitledSource = QT_TR_NOOP("Velmora2 - nová mapa");
    m_baseTitle = tr(m_untitledSource);
    clearModified();
}

void DocumentState::startRecoveredMap()
{
    m_currentFileName = NoFile;
    m_untitledSource = QT_TR_NOOP("Velmora2 - obnovená mapa");
    m_baseTitle = tr(m_untitledSource);
    m_modified = false;
    markModified();
}

void DocumentState::retranslate()
{
    if (!m_untitledSource)
        return;
    m_baseTitle = tr(m_untitledSource);
    emitTitle();
}

void DocumentState::emitTitle()
{
    Q_EMIT titleChanged(title());
}

} // namespace velmora

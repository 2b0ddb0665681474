#include "app/FileErrorReason.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

struct KnownCause
{
    int code;
    const char *reason;
    const char *qtText = nullptr; // Qt's own text for this code, which it translates itself
};

// Qt passes the C library's text for errno on, so comparing with strerror() works in any locale; for a few codes
// Qt uses a text of its own instead, in the language of its loaded translation.
const KnownCause KnownCauses[] = {
    {ENOENT, QT_TRANSLATE_NOOP("FileErrorReason", "soubor nebo složka neexistuje"), "No such file or directory"},
    {ENOTDIR, QT_TRANSLATE_NOOP("FileErrorReason", "část cesty není složka")},
    {EISDIR, QT_TRANSLATE_NOOP("FileErrorReason", "na tomto místě je složka")},
    {EACCES, QT_TRANSLATE_NOOP("FileErrorReason", "chybí oprávnění"), "Permission denied"},
    {EPERM, QT_TRANSLATE_NOOP("FileErrorReason", "operace není povolena")},
    {EROFS, QT_TRANSLATE_NOOP("FileErrorReason", "disk je jen pro čtení")},
    {ENOSPC, QT_TRANSLATE_NOOP("FileErrorReason", "na disku není místo"), "No space left on device"},
    {EDQUOT, QT_TRANSLATE_NOOP("FileErrorReason", "byla překročena kvóta disku")},
    {EFBIG, QT_TRANSLATE_NOOP("FileErrorReason", "soubor je příliš velký")},
    {EIO, QT_TRANSLATE_NOOP("FileErrorReason", "chyba při čtení nebo zápisu na disk")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("FileErrorReason", "název souboru je příliš dlouhý")},
    {EBUSY, QT_TRANSLATE_NOOP("FileErrorReason", "soubor používá jiný program")},
    {ETXTBSY, QT_TRANSLATE_NOOP("FileErrorReason", "soubor používá jiný program")},
    {EMFILE, QT_TRANSLATE_NOOP("FileErrorReason", "je otevřeno příliš mnoho souborů"), "Too many open files"},
    {ENFILE, QT_TRANSLATE_NOOP("FileErrorReason", "je otevřeno příliš mnoho souborů")},
    {ELOOP, QT_TRANSLATE_NOOP("FileErrorReason", "cesta obsahuje smyčku odkazů")},
};

// Qt's own text for an existing file it will not replace, in English or in the language Qt speaks now.
bool saysNotWritable(const QString &systemText)
{
    if (systemText.contains(QLatin1String("not writable"), Qt::CaseInsensitive))
        return true;
    // Qt's catalogue translates this text; ours must not carry it.
    static const char QtText[] = "Existing file %1 is not writable";
    const QStringList around = QCoreApplication::translate("QSaveFile", QtText).split(QLatin1String("%1"));
    return around.size() == 2 && !around.at(0).isEmpty() && systemText.startsWith(around.at(0)) &&
           systemText.endsWith(around.at(1));
}

} // namespace

QString fileErrorReason(QFileDevice::FileError error, const QString &systemText)
{
    for (const KnownCause &cause : KnownCauses) {
        const QString known = QString::fromLocal8Bit(std::strerror(cause.code));
        const QString qtText = cause.qtText ? QCoreApplication::translate("QIODevice", cause.qtText) : QString();
        if ((!known.isEmpty() && systemText.contains(known, Qt::CaseInsensitive)) ||
            (!qtText.isEmpty() && systemText.contains(qtText, Qt::CaseInsensitive)))
            return QCoreApplication::translate("FileErrorReason", cause.reason);
    }
    // Qt's own texts for the cases it detects before asking the system.
    if (systemText.contains(QLatin1String("is a directory"), Qt::CaseInsensitive))
        return QCoreApplication::translate("FileErrorReason", "na tomto místě je složka");
    if (saysNotWritable(systemText))
        return QCoreApplication::translate("FileErrorReason", "soubor je chráněn proti zápisu");
    switch (error) {
    case QFileDevice::ReadError:
        return QCoreApplication::translate("FileErrorReason", "chyba při čtení");
    case QFileDevice::WriteError:
        return QCoreApplication::translate("FileErrorReason", "chyba při zápisu");
    case QFileDevice::ResourceError:
        return QCoreApplication::translate("FileErrorReason", "nedostatek místa na disku nebo paměti");
    case QFileDevice::PermissionsError:
        return QCoreApplication::translate("FileErrorReason", "chybí oprávnění");
    case QFileDevice::RenameError:
    case QFileDevice::RemoveError:
    case QFileDevice::CopyError:
        return QCoreApplication::translate("FileErrorReason", "soubor nelze nahradit");
    default:
        break;
    }
    return QCoreApplication::translate("FileErrorReason", "soubor nelze otevřít");
}

QString fileErrorReason(QFileDevice::FileError error, const QString &systemText, const QString &path)
{
    if (error != QFileDevice::NoError && QStorageInfo(QFileInfo(path).absolutePath()).isReadOnly())
        return QCoreApplication::translate("FileErrorReason", "disk je jen pro čtení");
    return fileErrorReason(error, systemText);
}

} // namespace velmora

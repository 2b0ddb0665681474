// Archive extraction of the updater: whatever the archive holds, nothing may land outside the target folder.
#include "FuzzSupport.h"

#include "updater/SafeUnzip.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace velmora;

namespace {

// Every path below dir that is reachable, links followed, stays below root.
bool staysInside(const QString &dir, const QString &root)
{
    // Hidden and system entries are listed too, and subfolders are walked, so an entry anywhere in
    // the extracted tree is checked.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The canonical path has links resolved and is empty for an entry whose target does not
        // exist, so such entries are skipped rather than failing.
        const QString real = info.canonicalFilePath();
        // Comparing against root plus a slash keeps a sibling such as "/program2" from passing as
        // inside "/program".
        if (!real.isEmpty() && real != root && !real.startsWith(root + u'/'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString scratch = fuzz::scratchDir();
    const QString archive = scratch + QStringLiteral("/update.zip");
    const QString target = scratch + QStringLiteral("/program");
    const QString outside = scratch + QStringLiteral("/outside");
    // Only the target is cleared between inputs; "outside" persists, so it must stay empty over
    // the whole run.
    QDir(target).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(outside));
    FUZZ_CHECK(fuzz::writeFile(archive, fuzz::bytes(data, size)));

    QString error;
    const bool done = extractArchiveSafely(archive, target, &error);
    FUZZ_CHECK(done || !error.isEmpty());
    FUZZ_CHECK(QDir(outside).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    // Besides update.zip, program and outside, nothing may appear in the scratch folder; a fourth
    // entry means something was written beside the target.
    FUZZ_CHECK(QDir(scratch).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size() <=
               3);
    if (QFileInfo::exists(target))
        FUZZ_CHECK(staysInside(target, QFileInfo(target).canonicalFilePath()));
    return 0;
}

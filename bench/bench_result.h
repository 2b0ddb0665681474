#pragma once

#include <QByteArray>

#include <sys/resource.h>

#include <cctype>
#include <cstdio>

// Machine-readable figures for bench/run.sh: one "RESULT name value unit" line each, name without spaces.
namespace velmora::bench {

// "full redraw at 30 %" -> "full_redraw_at_30": letters and digits kept, every other run becomes one underscore.
inline QByteArray resultName(const char *text)
{
    QByteArray name;
    for (const char *c = text; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name.append(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        else if (!name.isEmpty() && !name.endsWith('_'))
            name.append('_');
    }
    while (name.endsWith('_'))
        name.chop(1);
    return name;
}

// CPU time of this process in milliseconds: unlike wall time it does not grow while other work holds the cores.
inline double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

inline void printResult(const QByteArray &name, double value, const char *unit)
{
    std::printf("RESULT %s %.3f %s\n", name.constData(), value, unit);
    std::fflush(stdout);
}

} // namespace velmora::bench

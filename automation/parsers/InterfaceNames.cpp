/*
 * Translates interface names between spellings through one table of kinds. split() drops spaces
 * and separates the leading letters and dashes from the rest, and kindOf() finds the kind whose
 * spellings hold that lower-cased word. canonicalInterfaceName() joins the kind's canonical word
 * with the lower-cased rest, while written() puts the chosen platform's short or long word in
 * front of the rest as given. A name whose word matches no spelling, or whose rest does not start
 * with a digit, keeps its own word.
 */
#include "automation/parsers/InterfaceNames.h"

#include <QHash>

namespace velmora {

namespace {

// One kind of interface: its canonical word, the other spellings that mean it, and how each platform writes it
// (short, long); an empty short form means the platform does not abbreviate it.
struct Kind
{
    // Lower-case word used by canonicalInterfaceName; equal canonical names mean the same
    // interface.
    const char *canonical;
    std::initializer_list<const char *> spellings;
    // An empty string here makes written() return the name unchanged for that platform and form.
    const char *iosShort;
    const char *iosLong;
    const char *nxosShort;
    const char *nxosLong;
    const char *xrShort;
    const char *xrLong;
    const char *eosShort;
    const char *eosLong;
};

// Every spelling is a lower-case key into one hash; if a spelling appeared in two rows, the later
// row would win.
const Kind Kinds[] = {
    {"fastethernet", {"fa", "fas", "fast", "fastethernet"}, "Fa", "FastEthernet", "", "", "", "", "", ""},
    {"gigabitethernet", {"gi", "gig", "gige", "gigabitethernet"}, "Gi", "GigabitEthernet", "", "", "Gi", "GigabitEthernet", "", ""},
    {"twogigabitethernet", {"tw", "twogigabitethernet", "twogige"}, "Tw", "TwoGigabitEthernet", "", "", "", "", "", ""},
    {"fivegigabitethernet", {"fi", "fivegigabitethernet", "fivegige"}, "Fi", "FiveGigabitEthernet", "", "", "", "", "", ""},
    {"tengigabitethernet", {"te", "ten", "tengig", "tengige", "tengigabitethernet"}, "Te", "TenGigabitEthernet", "", "", "Te", "TenGigE", "", ""},
    {"twentyfivegigabitethernet", {"twe", "tf", "twentyfivegige", "twentyfivegigabitethernet"}, "Twe", "TwentyFiveGigE", "", "", "TF", "TwentyFiveGigE", "", ""},
    {"fortygigabitethernet", {"fo", "fortygige", "fortygigabitethernet"}, "Fo", "FortyGigabitEthernet", "", "", "Fo", "FortyGigE", "", ""},
    {"hundredgigabitethernet", {"hu", "hundredgige", "hundredgigabitethernet"}, "Hu", "HundredGigE", "", "", "Hu", "HundredGigE", "", ""},
    {"fourhundredgigabitethernet", {"fh", "fou", "fourhundredgige", "fourhundredgigabitethernet"}, "Fou", "FourHundredGigE", "", "", "FH", "FourHundredGigE", "", ""},
    {"appgigabitethernet", {"ap", "appgigabitethernet"}, "Ap", "AppGigabitEthernet", "", "", "", "", "", ""},
    {"ethernet", {"e", "et", "eth", "ethernet"}, "Et", "Ethernet", "Eth", "Ethernet", "", "", "Et", "Ethernet"},
    {"port-channel", {"po", "port-channel", "portchannel"}, "Po", "Port-channel", "Po", "port-channel", "", "", "Po", "Port-Channel"},
    {"bundle-ether", {"be", "bundle-ether"}, "", "", "", "", "BE", "Bundle-Ether", "", ""},
    {"management", {"ma", "management"}, "", "", "", "", "", "", "Ma", "Management"},
    {"mgmteth", {"mg", "mgmteth"}, "", "", "", "", "Mg", "MgmtEth", "", ""},
    {"loopback", {"lo", "loopback"}, "Lo", "Loopback", "Lo", "loopback", "Lo", "Loopback", "Lo", "Loopback"},
    {"vlan", {"vl", "vlan"}, "Vl", "Vlan", "Vlan", "Vlan", "", "", "Vl", "Vlan"},
    {"tunnel", {"tu", "tunnel"}, "Tu", "Tunnel", "Tunnel", "Tunnel", "", "", "Tu", "Tunnel"},
    {"serial", {"se", "serial"}, "Se", "Serial", "", "", "", "", "", ""},
};

struct Split
{
    QString word;   // the letters (and dashes) before the number, small letters
    QString number; // the rest
};

// Example: "Gi 1/0/1" becomes "Gi1/0/1", split into word "gi" and number "1/0/1"; "ge-0/0/0" gives
// word "ge-" and number "0/0/0"; "25" gives an empty word. The number keeps its letter case.
Split split(const QString &name)
{
    QString compact = name;
    compact.remove(u' ');
    qsizetype at = 0;
    while (at < compact.size() && (compact.at(at).isLetter() || compact.at(at) == u'-'))
        ++at;
    return {compact.first(at).toLower(), compact.sliced(at)};
}

const Kind *kindOf(const QString &word)
{
    // Built once, on first use, from every spelling of every row; the pointers refer to the static
    // Kinds array, so they stay valid.
    static const QHash<QString, const Kind *> bySpelling = [] {
        QHash<QString, const Kind *> map;
        for (const Kind &k : Kinds) {
            for (const char *s : k.spellings)
                map.insert(QLatin1String(s), &k);
        }
        return map;
    }();
    // An unknown word gives nullptr.
    return bySpelling.value(word);
}

// Example: "GigabitEthernet1/0/1" on IOS in short form gives "Gi" plus "1/0/1"; on NX-OS the
// gigabit forms are empty, so the name comes back unchanged.
QString written(const QString &name, Platform platform, bool shortForm)
{
    const Split parts = split(name);
    const Kind *kind = kindOf(parts.word);
    // A bare word without a number ("mgmt", "eth") is no interface name of a known kind.
    if (!kind || parts.number.isEmpty() || !parts.number.at(0).isDigit())
        return name;
    const char *form = nullptr;
    switch (platform) {
    case Platform::Ios:
        form = shortForm ? kind->iosShort : kind->iosLong;
        break;
    case Platform::Nxos:
        form = shortForm ? kind->nxosShort : kind->nxosLong;
        break;
    case Platform::IosXr:
        form = shortForm ? kind->xrShort : kind->xrLong;
        break;
    case Platform::Eos:
        form = shortForm ? kind->eosShort : kind->eosLong;
        break;
    // Junos, ProCurve, AOS-CX and Unknown have no columns in the table, so their names are
    // returned as given.
    default:
        break;
    }
    if (!form || !*form)
        return name;
    // Only the word is replaced; the number keeps its spaces removed and its letter case as typed.
    return QLatin1String(form) + parts.number;
}

} // namespace

QString canonicalInterfaceName(const QString &name)
{
    const Split parts = split(name);
    const Kind *kind = kindOf(parts.word);
    // Unknown kinds still lose their spaces and are lower-cased, so "GE-0/0/0" and "ge-0/0/0"
    // compare equal.
    if (!kind || parts.number.isEmpty() || !parts.number.at(0).isDigit())
        return parts.word + parts.number.toLower();
    return QLatin1String(kind->canonical) + parts.number.toLower();
}

bool sameInterface(const QString &a, const QString &b)
{
    return canonicalInterfaceName(a) == canonicalInterfaceName(b);
}

QString shortInterfaceName(const QString &name, Platform platform)
{
    return written(name, platform, true);
}

QString longInterfaceName(const QString &name, Platform platform)
{
    return written(name, platform, false);
}

} // namespace velmora

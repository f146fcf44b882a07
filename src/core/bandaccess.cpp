/*
 * Lets people join with one of two six-digit codes and remembers which token stands for which
 * role. join asks admit first, so a refused address never has its code compared; a right code is
 * exchanged for a token, a wrong one is counted against the address through track. The fifth wrong
 * code within a minute sets the refusal that later admit calls enforce. Callers pass the time in,
 * and both the tokens and the addresses are held to a fixed number by dropping old ones.
 */
#include "bandaccess.h"

#include "error.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <sys/random.h>

namespace {
// As long whatever the bytes: how much of a guess is right does not show in the time taken.
bool sameSecret(const std::string &given, const std::string &kept)
{
    // The early return gives nothing away, since codes have 6 digits and tokens 32; the loop below
    // also needs equal lengths to index both strings.
    if (given.size() != kept.size())
        return false;
    unsigned char differ = 0;
    for (std::size_t i = 0; i < kept.size(); ++i)
        differ |= static_cast<unsigned char>(given[i] ^ kept[i]);
    return differ == 0;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
}

void BandAccess::systemRandom(unsigned char *bytes, std::size_t size)
{
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so it is called
    // until the buffer is full.
    while (size > 0) {
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw VersidraError(std::string("Cannot read the system's random source: ") + std::strerror(errno));
        }
        bytes += got;
        size -= std::size_t(got);
    }
}

BandAccess::BandAccess(Random random) : m_random(std::move(random))
{
    // The codes must differ: join tries the follow code first, so an equal lead code could never
    // lead. A random source that repeats the same bytes for ever would never leave this loop.
    m_followCode = newCode();
    do
        m_leadCode = newCode();
    while (m_leadCode == m_followCode);
}

std::uint32_t BandAccess::random32()
{
    unsigned char bytes[4];
    m_random(bytes, sizeof bytes);
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

std::string BandAccess::newCode()
{
    // Below the largest multiple of a million every code is equally likely.
    constexpr std::uint32_t codes = 1000000;
    // Without the redraw, the 967296 values above the limit would favour the codes up to 967295. A
    // value of 1234000042 leaves 42, padded to "000042".
    constexpr std::uint32_t limit = 4294000000u; // 4294 × codes, the last whole round below 2^32
    std::uint32_t value;
    do
        value = random32();
    while (value >= limit);
    std::string code = std::to_string(value % codes);
    return std::string(6 - code.size(), '0') + code;
}

std::string BandAccess::newToken()
{
    unsigned char bytes[16];
    m_random(bytes, sizeof bytes);
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

BandAccess::Admission BandAccess::admit(const std::string &address, Clock::time_point now)
{
    // An address not yet tracked is admitted without being added, so only wrong codes make the
    // table grow.
    const auto found = m_addresses.find(address);
    if (found == m_addresses.end())
        return {};
    Address &entry = found->second;
    if (!entry.refusedUntil)
        return {};
    if (now >= *entry.refusedUntil) {
        // The minute is over: the address starts again with a clean slate.
        entry = Address{};
        entry.lastSeen = now;
        return {};
    }
    // Asking again during the block renews lastSeen but does not lengthen the refusal. The first
    // refusal is reported once per block, to whichever call comes first, join or a direct admit.
    entry.lastSeen = now;
    const bool first = !entry.refusalTold;
    entry.refusalTold = true;
    return {true, first};
}

BandAccess::Join BandAccess::join(const std::string &address, const std::string &code, Clock::time_point now)
{
    const Admission admission = admit(address, now);
    if (admission.refused)
        return {Outcome::Refused, {}, admission.firstRefusal};

    const bool follow = sameSecret(code, m_followCode);
    if (follow || sameSecret(code, m_leadCode)) {
        std::string token = newToken();
        // Both maps must lose the same token; the oldest is erased from m_tokens first because its
        // key is read out of m_tokenOrder.
        if (m_tokens.size() >= TokensKept) {
            m_tokens.erase(m_tokenOrder.begin()->second);
            m_tokenOrder.erase(m_tokenOrder.begin());
        }
        m_tokens[token] = follow ? Role::Follow : Role::Lead;
        m_tokenOrder[m_tokensGiven++] = token;
        return {follow ? Outcome::Follow : Outcome::Lead, token, false};
    }

    Address &entry = track(address, now);
    // Only the wrong codes of the last minute count.
    int kept = 0;
    // Packs the recent times to the front, keeping their order. With wrong codes at 0, 10 and 50 s
    // and a new one at 65 s, the first drops out and the count becomes 3.
    for (int i = 0; i < entry.wrongCount; ++i)
        if (now - entry.wrong[i] < Window)
            entry.wrong[kept++] = entry.wrong[i];
    entry.wrongCount = kept;
    // There is room for one more: at five the refusal is set, and admit then either refuses or
    // empties the entry before this is reached again. The fifth wrong code itself is still
    // answered as Wrong.
    entry.wrong[entry.wrongCount++] = now;
    if (entry.wrongCount == WrongCodesAllowed)
        entry.refusedUntil = now + Window;
    return {Outcome::Wrong, {}, false};
}

std::optional<BandAccess::Role> BandAccess::role(const std::string &token) const
{
    // Every token compared in full: a lookup by order would tell by its time how near a guess came.
    std::optional<Role> found;
    for (const auto &[kept, role] : m_tokens)
        if (sameSecret(token, kept))
            found = role;
    return found;
}

bool BandAccess::ownHost(const std::string &host, const std::vector<std::string> &ownNames)
{
    std::string name = host;
    const std::size_t colon = name.rfind(':');
    // A "]" after the last colon means the colon belongs to a bracketed address: "[::1]" has no
    // port, "[::1]:4317" has one.
    if (colon != std::string::npos && name.find(']', colon) == std::string::npos) {
        const std::string port = name.substr(colon + 1);
        if (port.empty() || port.size() > 5
            || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        name.erase(colon);
    }
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
        unsigned char bytes[16];
        return inet_pton(AF_INET6, name.substr(1, name.size() - 2).c_str(), bytes) == 1;
    }
    unsigned char bytes[4];
    if (inet_pton(AF_INET, name.c_str(), bytes) == 1)
        return true;
    // Only the host loses its closing dot, so the own names must be given without one.
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    name = lowered(name);
    return !name.empty() && std::any_of(ownNames.begin(), ownNames.end(), [&](const std::string &own) {
               return lowered(own) == name;
           });
}

BandAccess::Address &BandAccess::track(const std::string &address, Clock::time_point now)
{
    auto found = m_addresses.find(address);
    if (found == m_addresses.end()) {
        // Pruning comes before the insertion, so the new entry cannot be the one dropped and the
        // table never exceeds AddressesKept.
        if (m_addresses.size() >= AddressesKept)
            prune(now);
        found = m_addresses.emplace(address, Address{}).first;
    }
    found->second.lastSeen = now;
    return found->second;
}

void BandAccess::prune(Clock::time_point now)
{
    // An address whose wrong codes are all older than a minute, and which is not refused, is forgotten.
    for (auto it = m_addresses.begin(); it != m_addresses.end();) {
        const Address &entry = it->second;
        const bool refused = entry.refusedUntil && now < *entry.refusedUntil;
        // Times are stored oldest first, so the last one alone tells whether any is recent.
        const bool recent = entry.wrongCount > 0 && now - entry.wrong[entry.wrongCount - 1] < Window;
        it = refused || recent ? std::next(it) : m_addresses.erase(it);
    }
    // Still full: the address heard from longest ago goes, a refused one only when all are.
    if (m_addresses.size() < AddressesKept)
        return;
    // The second pass, which takes refused addresses too, runs only if the first found none. The
    // table is full here, so one is always found, and erasing it makes the room track needs.
    auto oldest = m_addresses.end();
    for (bool refusedToo : {false, true}) {
        for (auto it = m_addresses.begin(); it != m_addresses.end(); ++it) {
            const bool refused = it->second.refusedUntil && now < *it->second.refusedUntil;
            if ((refusedToo || !refused) && (oldest == m_addresses.end() || it->second.lastSeen < oldest->second.lastSeen))
                oldest = it;
        }
        if (oldest != m_addresses.end())
            break;
    }
    m_addresses.erase(oldest);
}

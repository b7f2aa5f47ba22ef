#include "text_util.h"

#include <cerrno>
#include <charconv>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfe {

std::string toLower(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Up to 15 digits as an integer are exact in a double, and so is a power of
// ten up to 10^15, so one division gives the correctly rounded value, the
// same as the general conversion.
size_t readDecimalPrefix(std::string_view s, double& out)
{
    static const double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    bool negative = !s.empty() && s[0] == '-';
    if (negative)
        ++i;
    long long digits = 0;
    int count = 0, decimals = 0;
    bool dot = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return 0;
            digits = digits * 10 + (c - '0');
            if (dot)
                ++decimals;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    if (count == 0)
        return 0;
    double v = static_cast<double>(digits) / powers[decimals];
    out = negative ? -v : v;
    return i;
}

namespace {

// The whole text as a plain decimal, or false (with `out` untouched).
bool parseShortDecimal(std::string_view s, double& out)
{
    double v = 0;
    if (s.empty() || readDecimalPrefix(s, v) != s.size())
        return false;
    out = v;
    return true;
}

} // namespace

bool parseNumber(std::string_view s, double& out)
{
    if (s.empty())
        return false;
    if (s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return false;
    if (parseShortDecimal(s, out))
        return true;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out, std::chars_format::general);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parseInteger(std::string_view s, int& out)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

namespace {

// v in millionths, rounded to nearest, where plain double arithmetic decides
// that exactly: the product errs by less than 2^-12 below 1e6, so only values
// close to halfway between two millionths need the exact conversion.
bool roundedMillionths(double v, long long& out)
{
    if (!(std::fabs(v) < 1e6))
        return false;
    double scaled = v * 1e6;
    // Truncated toward zero (one instruction, where floor is a call); the
    // remainder is exact and has the sign of v.
    long long whole = static_cast<long long>(scaled);
    double frac = scaled - static_cast<double>(whole);
    double size = std::fabs(frac);
    if (std::fabs(size - 0.5) < 1e-3)
        return false;
    out = whole + (size < 0.5 ? 0 : frac > 0 ? 1 : -1);
    return true;
}

} // namespace

void appendNumber(std::string& out, double v)
{
    if (!std::isfinite(v))
        v = 0;
    long long n = 0;
    if (roundedMillionths(v, n)) {
        char buf[32];
        char* end = buf + sizeof buf;
        char* p = end;
        unsigned long long a = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
        unsigned long long frac = a % 1000000, whole = a / 1000000;
        if (frac != 0) {
            int digits = 6;
            while (frac % 10 == 0) {
                frac /= 10;
                --digits;
            }
            for (; digits > 0; --digits, frac /= 10)
                *--p = static_cast<char>('0' + frac % 10);
            *--p = '.';
        }
        do {
            *--p = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        if (n < 0)
            *--p = '-';
        out.append(p, end);
        return;
    }
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    std::string_view s(buf, static_cast<size_t>(ptr - buf));
    if (s.find('.') != std::string_view::npos) {
        while (s.back() == '0')
            s.remove_suffix(1);
        if (s.back() == '.')
            s.remove_suffix(1);
    }
    if (s == "-0")
        s = "0";
    out += s;
}

std::string formatNumber(double v)
{
    std::string s;
    appendNumber(s, v);
    return s;
}

std::string baseName(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool readWholeFile(const std::string& path, std::string& out)
{
    // Plain system calls: a stream's locale and buffer set-up cost more than
    // reading a small file, and a page of barcodes reads hundreds of them.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < out.size()) {
            ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ok = done == out.size(); // not when the file shrank meanwhile
    }
    ::close(fd);
    return ok;
}

} // namespace pdfe

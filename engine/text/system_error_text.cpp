// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace lexikorn {

namespace {

// Maps an errno value to a Dutch phrase by walking a fixed table, and falls back on the C
// library's own text for a value that has no row.
struct ErrorWords {
    int error;
    const char* text;
};

// The failures a user meets with files; the C library says them in English.
constexpr ErrorWords kErrorWords[] = {
    {ENOENT, "bestaat niet"},
    {EACCES, "geen toegang"},
    {EPERM, "geen toegang"},
    {ENOSPC, "schijf vol"},
    {EDQUOT, "schijfquotum overschreden"},
    {EISDIR, "is een map"},
    {ENOTDIR, "een deel van het pad is geen map"},
    {EROFS, "alleen-lezen bestandssysteem"},
    {ENAMETOOLONG, "naam te lang"},
    {ELOOP, "te veel symbolische koppelingen"},
    {EEXIST, "bestaat al"},
    {EFBIG, "bestand te groot"},
    {EIO, "invoer-/uitvoerfout"},
    {ENOMEM, "onvoldoende geheugen"},
    {EMFILE, "te veel open bestanden"},
    {ENFILE, "te veel open bestanden"},
    {EBUSY, "in gebruik"},
    {ETXTBSY, "in gebruik"},
    {ENXIO, "geen lezer of apparaat aan de andere kant"},
    {ENODEV, "geen apparaat"},
    {EPIPE, "de lezer is gestopt"},
    {EBADF, "niet open (gesloten)"},
};

}  // namespace

// The first row with the code wins, so two codes may share a phrase, as EACCES and EPERM do, but a
// second row for the same code would never be reached.
std::string SystemErrorText(int error) {
    for (const ErrorWords& words : kErrorWords) {
        if (words.error == error)
            return words.text;
    }
    // strerror may hand out a buffer that a later call overwrites; the std::string result copies
    // it.
    return std::strerror(error);
}

}  // namespace lexikorn

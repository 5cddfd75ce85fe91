// SPDX-License-Identifier: GPL-3.0-or-later
// Commands on the finished result list: sort, restore, copy and write.
//
// The result list is reached through WindowServices; its last line is always
// taken as the status line. Plain C++, no window system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/window_services.h"

namespace lexikorn {

// Byte-wise comparison, bytes taken as unsigned; a prefix sorts first.
int CompareLines(std::string_view a, std::string_view b);

// Sort lines[low..high] (both included) in place.
void SortAscending(std::vector<std::string>& lines, int low, int high);
void SortDescending(std::vector<std::string>& lines, int low, int high);

// "Sorteer": applies order `sortState` (0 ascending, 1 descending, 2 and 3 the
// same on the lines read backwards) to the result lines and advances
// `sortState` modulo 4. A list with one result line or none is left alone, and
// `sortState` then keeps its value.
void OnSort(WindowServices& services, int& sortState);

// "Vorige": the list becomes `savedResults` followed by "%d regels hersteld".
void OnRestore(WindowServices& services, const std::vector<std::string>& savedResults);

// The text that "Kopieer" puts on the clipboard: the selected lines in list
// order, each followed by a line feed when more than one is selected. Empty
// when nothing is selected.
std::string CopyText(const WindowServices& services);

struct WriteResult {
    bool ok = false;
    std::string error;  // what went wrong, for the user; empty when ok
};

// Writes every result line (all but the status line), each ended by CR LF,
// bytes as in the list. A symbolic link is followed to the file it points at.
// A file of its own is written beside `path` and renamed over it only when
// complete, so a failure never destroys an earlier file; a file with more
// links is written in place, so that every link keeps the new text (a failure
// may then leave it cut short). A FIFO or a device is written directly; a
// FIFO that nobody reads is refused rather than waited on. An existing target
// that the user may not write, or a folder, is refused. `error` names the
// path and the reason in Dutch.
WriteResult WriteResultFile(const WindowServices& services, const std::string& path);

}  // namespace lexikorn

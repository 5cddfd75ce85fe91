// SPDX-License-Identifier: GPL-3.0-or-later
// The scan on several threads: the files cut into stretches that the threads
// examine, their lines handed over to the calling thread, which lists them in
// file order.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "scan/scan_words.h"
#include "scan/search_session.h"
#include "scan/word_file.h"
#include "scan/word_scan.h"
#include "text/ij_square.h"

namespace lexikorn {

namespace {

// The text of list lines, growing at its end.
class ListText {
  public:
    // Makes room for `count` bytes at the end and 32 more past them, and
    // returns where they go.
    char* Reserve(std::size_t count) {
        if (capacity - size < count + kSlack)
            Grow(count);
        return data.get() + size;
    }
    // Takes `count` bytes written where Reserve said into the text.
    void Extend(std::size_t count) { size += count; }
    std::size_t Size() const { return size; }
    std::string_view View() const { return {data.get(), size}; }
    void Clear() { size = 0; }

  private:
    static constexpr std::size_t kSlack = 32;
    void Grow(std::size_t count) {
        const std::size_t wanted =
            std::max({2 * capacity, size + count + kSlack, std::size_t{4096}});
        // Not cleared: only what is written is ever read.
        std::unique_ptr<char[]> grown(new char[wanted]);
        if (size > 0)
            std::memcpy(grown.get(), data.get(), size);
        data = std::move(grown);
        capacity = wanted;
    }
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

// A stretch of a word file, examined by one thread.
struct Stretch {
    std::size_t file;  // index into the files of the search
    std::int64_t from;
    std::int64_t to;
};

// Lines of a stretch, each followed by a newline.
struct LinePart {
    ListText text;
    std::vector<std::size_t> ends;  // one past each line's newline
    bool fromList = false;          // made by the list's own thread
    void Clear() {
        text.Clear();
        ends.clear();
    }
};

// What a stretch gave. The thread that examines it writes `filling` and
// `opened` (before its first part goes); the rest changes under the board's
// lock. Every line added writes the sizes of `filling`: two threads must not
// share a cache line.
struct alignas(64) StretchLines {
    LinePart filling;
    std::deque<LinePart> ready;  // handed over, for the list in this order
    bool opened = false;
    bool endOfData = false;  // a 0x1A ended the file's data in this stretch
    bool finished = false;   // its last part is among `ready`
};

// Where the threads of a search take their stretches and hand over their
// lines. A thread takes the next stretch while fewer than `ahead` stretches
// wait for the list, and hands its lines over in parts, going on with the
// next part at once; it waits only while the parts not yet listed hold more
// than `waitingBytes` and its stretch is not the one being listed. So memory
// stays flat, whatever the files hold.
class StretchBoard {
  public:
    // A part holds about `partBytes` bytes at most, and a line per 16 of them.
    StretchBoard(std::size_t stretches, std::size_t ahead, std::size_t partBytes)
        : partBytes(partBytes),
          partLines(std::max<std::size_t>(1, partBytes / 16)),
          stretches(stretches),
          ahead(ahead),
          waitingBytes(4 * partBytes),
          slots(ahead) {}

    const std::size_t partBytes;
    const std::size_t partLines;

    // The next stretch for a thread, or false when there is none or the
    // search is over. Waits while `ahead` stretches wait for the list. The
    // list's own thread (`forList`) does not wait, and takes none while more
    // than a part of the others' or of its own waits for it: its own parts
    // wait until the list comes to its stretch, so it takes one only when the
    // list keeps up.
    bool Take(std::size_t& index, bool forList = false) {
        std::unique_lock lock(mutex);
        auto mayTake = [&] {
            return next < listed + ahead &&
                   (!forList || (waiting <= partBytes && ownWaiting <= partBytes));
        };
        if (!forList)
            changed.wait(lock, [&] { return abandoned.load() || next >= stretches || mayTake(); });
        if (abandoned.load() || next >= stretches || !mayTake())
            return false;
        index = next++;
        StretchLines& lines = Slot(index);
        lines.finished = false;
        lines.opened = false;
        lines.endOfData = false;
        lines.filling.Clear();
        return true;
    }
    StretchLines& Slot(std::size_t index) { return slots[index % ahead]; }

    // From the thread that examines stretch `index`: the lines in `filling`
    // are ready, and `last` says whether more follow. Unless `last` or not
    // `mayWait`, waits while too much waits for the list, but never when the
    // list waits for this stretch. With `last`, `endOfData` says whether a
    // 0x1A ended the file's data in the stretch.
    void Hand(std::size_t index, bool last, bool mayWait, bool endOfData = false) {
        StretchLines& lines = Slot(index);
        std::unique_lock lock(mutex);
        lines.endOfData = endOfData;
        // The list's own parts wait apart: the others must not wait for
        // those, which the list's thread makes instead of listing.
        lines.filling.fromList = !mayWait;
        (mayWait ? waiting : ownWaiting) += lines.filling.text.Size();
        lines.ready.push_back(std::move(lines.filling));
        lines.filling = TakeSpare();
        lines.finished = last;
        changed.notify_all();
        if (!last && mayWait)
            changed.wait(lock, [&] {
                return waiting <= waitingBytes || index == listed || abandoned.load();
            });
    }

    // What the list learns with a part of a stretch.
    struct PartNews {
        bool last = false;       // it ends the stretch
        bool opened = false;     // the stretch's file opened
        bool endOfData = false;  // with `last`: a 0x1A ended the file's data
    };
    // From the list: moves the next part of stretch `index` into `part`
    // (whose buffers are kept for later parts). Without `wait`, false when no
    // part is ready.
    bool TakePart(std::size_t index, LinePart& part, PartNews& news, bool wait) {
        StretchLines& lines = Slot(index);
        std::unique_lock lock(mutex);
        if (wait)
            changed.wait(lock, [&] { return !lines.ready.empty(); });
        if (lines.ready.empty())
            return false;
        part.Clear();
        spare.push_back(std::move(part));
        part = std::move(lines.ready.front());
        lines.ready.pop_front();
        (part.fromList ? ownWaiting : waiting) -= part.text.Size();
        // Read before the slot may go to another stretch.
        news.last = lines.finished && lines.ready.empty();
        news.opened = lines.opened;
        news.endOfData = lines.endOfData;
        if (news.last)
            listed = index + 1;
        changed.notify_all();
        return true;
    }
    void Abandon() {
        {
            std::lock_guard lock(mutex);
            abandoned = true;
        }
        changed.notify_all();
    }
    const std::atomic<bool>& Abandoned() const { return abandoned; }

  private:
    LinePart TakeSpare() {
        if (spare.empty())
            return {};
        LinePart part = std::move(spare.back());
        spare.pop_back();
        return part;
    }

    const std::size_t stretches;
    const std::size_t ahead;
    const std::size_t waitingBytes;
    std::vector<StretchLines> slots;
    std::vector<LinePart> spare;  // emptied parts, their buffers kept
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;        // the stretch a thread takes next
    std::size_t listed = 0;      // stretches the list has taken whole
    std::size_t waiting = 0;     // bytes of the parts handed over, not yet listed
    std::size_t ownWaiting = 0;  // the same of the list's own parts
    std::atomic<bool> abandoned{false};
};

// A scan's results when they go to a stretch's lines.
class StretchOut {
  public:
    // `mayWait` is false for the list's own thread: it cannot wait for itself.
    // `afterPart`, when given, is called after each part handed over, and
    // says whether to stop.
    StretchOut(StretchBoard& board, std::size_t index, int maxResults, bool mayWait,
               const std::function<bool()>* afterPart)
        : board(board),
          index(index),
          lines(board.Slot(index)),
          maxResults(maxResults),
          mayWait(mayWait),
          afterPart(afterPart) {}
    bool Stopped() const { return stopped; }
    void Tick(const WordFileReader&) {
        if (board.Abandoned().load(std::memory_order_relaxed))
            stopped = true;
    }
    void Add(std::string_view word) {
        char* const at = lines.filling.text.Reserve(word.size() + 1);
        CopyPadded(at, word);
        Commit(word.size());
    }
    // A line is written at the end of the text, and then committed or not.
    char* Compose(std::size_t most) { return lines.filling.text.Reserve(most + 1); }
    void Commit(std::size_t length) {
        LinePart& part = lines.filling;
        part.text.Reserve(length + 1)[length] = '\n';
        part.text.Extend(length + 1);
        part.ends.push_back(part.text.Size());
        ++listed;
        if (part.text.Size() >= board.partBytes || part.ends.size() >= board.partLines) {
            board.Hand(index, false, mayWait);
            if (board.Abandoned().load() || (afterPart != nullptr && (*afterPart)()))
                stopped = true;
        }
    }
    // The list never takes more than maxResults lines of one stretch.
    void Matched() {
        if (listed >= maxResults)
            stopped = true;
    }

  private:
    StretchBoard& board;
    const std::size_t index;
    StretchLines& lines;
    const int maxResults;
    const bool mayWait;
    const std::function<bool()>* afterPart;
    int listed = 0;  // lines of this stretch, in all its parts
    bool stopped = false;
};

// The other threads of a search in stretches, each running `work`. However
// the search ends, they are told to stop and waited for on the way out.
class WorkerThreads {
  public:
    WorkerThreads(std::size_t count, StretchBoard& board, const std::function<void()>& work,
                  ThreadPlacement* placement)
        : board(board), placement(placement) {
        threads.reserve(count);
        if (placement != nullptr)
            placement->Begin(count + 1);
        for (std::size_t i = 0; i < count; ++i) {
            threads.emplace_back(work);
            if (placement != nullptr)
                placement->Place(threads.back(), i + 1);
        }
    }
    ~WorkerThreads() {
        board.Abandon();
        for (std::thread& thread : threads)
            thread.join();
        if (placement != nullptr)
            placement->End();
    }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

  private:
    StretchBoard& board;
    ThreadPlacement* placement;
    std::vector<std::thread> threads;
};

}  // namespace

// The examining side of a search in stretches: each thread takes stretches
// from the board and hands their lines over to it.
class SearchSession::StretchWork {
  public:
    StretchWork(const WordScan& scan, const std::vector<PlannedFile>& files,
                const std::vector<Stretch>& stretches, StretchBoard& board, int maxResults)
        : scan(scan), files(files), stretches(stretches), board(board), maxResults(maxResults) {}

    // The files cut into stretches of `bytes` at the most, in file order; an
    // empty file is one empty stretch.
    static std::vector<Stretch> Cut(const std::vector<PlannedFile>& files, std::int64_t bytes) {
        std::vector<Stretch> stretches;
        bytes = std::max<std::int64_t>(1, bytes);
        for (std::size_t file = 0; file < files.size(); ++file) {
            const std::int64_t size = files[file].size;
            std::int64_t from = 0;
            do {
                const std::int64_t to = size - from > bytes ? from + bytes : size;
                stretches.push_back({file, from, to});
                from = to;
            } while (from < size);
        }
        return stretches;
    }

    // A thread of its own: stretch after stretch, until the board has none.
    void Work() const {
        WordFileReader reader;
        MatchState state;
        WithPrefilter(scan, [&](const auto& prefilter) {
            std::size_t index = 0;
            while (board.Take(index))
                Scan(prefilter, reader, state, index, true, nullptr);
        });
    }

    // Examines stretch `index` (taken from the board) and hands over its
    // lines; `mayWait` and `afterPart` as StretchOut takes them.
    template <Prefilter Test>
    void Scan(const Test& prefilter, WordFileReader& reader, MatchState& state, std::size_t index,
              bool mayWait, const std::function<bool()>* afterPart) const {
        const Stretch& stretch = stretches[index];
        StretchLines& lines = board.Slot(index);
        // Read by the list only after the first part is handed over.
        lines.opened = reader.OpenStretch(files[stretch.file].name, stretch.from, stretch.to,
                                          files[stretch.file].size);
        bool endOfData = false;
        if (lines.opened) {
            StretchOut out(board, index, maxResults, mayWait, afterPart);
            ScanWords(scan, prefilter, reader, state, out);
            endOfData = reader.EndOfDataSeen();
            reader.Close();
        }
        board.Hand(index, true, mayWait, endOfData);
    }

  private:
    const WordScan& scan;
    const std::vector<PlannedFile>& files;
    const std::vector<Stretch>& stretches;
    StretchBoard& board;
    const int maxResults;
};

// The listing side of a search in stretches, on the calling thread: the
// lines of stretch after stretch in file order, each file's name in the
// title when its first lines come, the bar moved on with each stretch done,
// the window pumped with each part.
class SearchSession::StretchList {
  public:
    StretchList(SearchSession& session, const std::vector<PlannedFile>& files,
                const std::vector<Stretch>& stretches, StretchBoard& board, int maxResults)
        : session(session),
          files(files),
          stretches(stretches),
          board(board),
          maxResults(maxResults),
          titled(files.size()),
          endedFile(files.size()) {}

    // Every stretch listed, or the search stopped.
    bool Over() const { return index >= stretches.size() || session.scanState.stopRequested; }

    // Lists the next part of the stretch listed next, waiting for it with
    // `wait`. False when none was ready.
    bool ListPart(bool wait) {
        StretchBoard::PartNews news;
        if (!board.TakePart(index, part, news, wait))
            return false;
        const Stretch& stretch = stretches[index];
        if (stretch.file != endedFile && news.opened) {
            if (titled != stretch.file) {
                titled = stretch.file;
                std::string title(titlePrefix);
                title += files[stretch.file].name;
                session.services.SetTitle(title);
            }
            if (news.last && news.endOfData)
                endedFile = stretch.file;
            session.TakeStretchLines(part.text.View(), part.ends, maxResults);
        }
        if (news.last) {
            session.scanState.bytesDone += stretch.to - stretch.from;
            session.SetProgress(session.scanState.bytesDone, session.scanState.totalBytes);
            ++index;
        }
        session.services.PumpMessages();
        return true;
    }

    // Lists what is ready, also while this thread examines a stretch of its
    // own (which may be the next to list); true when the search is over.
    bool ListReady() {
        while (!Over() && ListPart(false)) {
        }
        return session.scanState.stopRequested != 0;
    }

  private:
    SearchSession& session;
    const std::vector<PlannedFile>& files;
    const std::vector<Stretch>& stretches;
    StretchBoard& board;
    const int maxResults;
    LinePart part;          // its buffers kept from part to part
    std::size_t index = 0;  // the stretch listed next
    std::size_t titled;     // the file in the title
    std::size_t endedFile;  // its data ended at a 0x1A
};

bool SearchSession::ScanCostsMore(const SearchRequest& request, const SearchSettings& options,
                                  const std::vector<PlannedFile>& files) {
    // Only a Volgorde pattern costs more than its bytes, on long lines.
    if (request.type != SearchType::Sequence || files.empty())
        return false;
    const auto largest = std::max_element(
        files.begin(), files.end(),
        [](const PlannedFile& a, const PlannedFile& b) { return a.size < b.size; });
    const std::int64_t bytes = std::min(largest->size, kCostSampleBytes);
    WordFileReader reader;
    if (bytes <= 0 || !reader.OpenStretch(largest->name, 0, bytes, bytes))
        return false;
    const WordScan scan = MakeWordScan(request, options, *this, reversibleWords.get());
    const auto start = std::chrono::steady_clock::now();
    std::size_t fits = 0;
    WithPrefilter(scan, [&](const auto& prefilter) {
        std::string_view word;
        while (reader.NextLine(word))
            fits += prefilter.Padded(word) ? 1 : 0;
    });
    const auto took = std::chrono::steady_clock::now() - start;
    reader.Close();
    // A search that reaches its maximum soon reads only that far.
    const std::int64_t toRead =
        fits == 0 ? scanState.totalBytes
                  : std::min<std::int64_t>(
                        scanState.totalBytes,
                        std::int64_t{request.maxResults} * bytes / static_cast<std::int64_t>(fits));
    return took * toRead / bytes > config.threadsPayAfter;
}

void SearchSession::ScanInStretches(const SearchRequest& request, const SearchSettings& options,
                                    const std::vector<PlannedFile>& files, int threadCount,
                                    std::int64_t stretchBytes) {
    const WordScan scan = MakeWordScan(request, options, *this, reversibleWords.get());
    const std::vector<Stretch> stretches = StretchWork::Cut(files, stretchBytes);
    const auto threads = static_cast<std::size_t>(std::max(1, threadCount));
    StretchBoard board(stretches.size(), 2 * threads + 2,
                       static_cast<std::size_t>(std::max<std::int64_t>(1, config.partBytes)));
    const StretchWork work(scan, files, stretches, board, request.maxResults);
    StretchList list(*this, files, stretches, board, request.maxResults);
    const std::function<bool()> listReady = [&] { return list.ListReady(); };

    // This thread lists the lines and, while the next lines to list are not
    // ready, examines a stretch of its own: one thread per processor in all.
    const WorkerThreads workers(
        threads - 1, board, [&] { work.Work(); }, config.placement);
    WordFileReader ownReader;
    WithPrefilter(scan, [&](const auto& prefilter) {
        while (!list.Over()) {
            if (list.ListPart(false))
                continue;
            std::size_t own = 0;
            if (board.Take(own, true)) {
                work.Scan(prefilter, ownReader, matchState, own, false, &listReady);
                continue;
            }
            // The stretch listed next has been taken: its lines will come.
            list.ListPart(true);
        }
    });
}

namespace {

// The squares of a part of list lines (line i ends in the newline before
// ends[i]) written as `pair` in one pass over the part, into `expanded` and
// `expandedEnds`: each square moves the ends of the lines after it on by one.
void ExpandPartSquares(std::string_view text, std::span<const std::size_t> ends, const char* pair,
                       std::string& expanded, std::vector<std::size_t>& expandedEnds) {
    expanded.reserve(text.size() + text.size() / 8);
    expandedEnds.assign(ends.begin(), ends.end());
    std::size_t from = 0;
    std::size_t line = 0;
    const char* square;
    while ((square = static_cast<const char*>(
                std::memchr(text.data() + from, kIjSquare, text.size() - from))) != nullptr) {
        const auto at = static_cast<std::size_t>(square - text.data());
        for (; line < ends.size() && ends[line] <= at; ++line)
            expandedEnds[line] += expanded.size() - from;
        expanded.append(text.substr(from, at - from));
        expanded.append(pair, 2);
        from = at + 1;
    }
    for (; line < ends.size(); ++line)
        expandedEnds[line] += expanded.size() - from;
    expanded.append(text.substr(from));
}

}  // namespace

void SearchSession::TakeStretchLines(std::string_view text, std::span<const std::size_t> ends,
                                     int maxResults) {
    if (ends.empty())
        return;
    // Only the lines up to the maximum.
    const auto room = static_cast<std::size_t>(std::max(0, maxResults - scanState.resultCount));
    if (ends.size() > room) {
        ends = ends.first(room);
        text = text.substr(0, room == 0 ? 0 : ends.back());
    }
    std::string expanded;
    std::vector<std::size_t> expandedEnds;
    if (squares && std::memchr(text.data(), kIjSquare, text.size()) != nullptr) {
        ExpandPartSquares(text, ends, settings.upperCaseOutput ? "IJ" : "ij", expanded,
                          expandedEnds);
        text = expanded;
        ends = expandedEnds;
    }
    services.AppendLines(text, ends);
    if (config.keepSavedResults) {
        std::size_t start = 0;
        for (const std::size_t end : ends) {
            savedResults.emplace_back(text.substr(start, end - 1 - start));
            start = end;
        }
    }
    scanState.resultCount += static_cast<int>(ends.size());
    if (scanState.resultCount >= maxResults)
        scanState.stopRequested = 1;
}

}  // namespace lexikorn

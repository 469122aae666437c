// Reading settings text (projects, the configuration file): its line ends made one form, the wide
// stream the components read their sections from, and the quick test of which lines any settings
// item or block could take. Used by the main object's project read and by ConfItemList_cls.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <wx/string.h>

namespace ConfText {

// Drops a UTF-8 byte-order mark at the start and makes every line end one "\n": a run of CRs before
// a LF (CR LF, CR CR LF, ...) or at the very end is the line end. CRs inside a line stay.
// True when the text changed.
bool NormalizeLineEnds(std::string& bytes);
// True when NormalizeLineEnds would change the text.
bool NeedsNormalizing(const std::string& bytes);

// Length of the line without the CRs at its end.
size_t WithoutTrailingCR(const char* line, size_t length);
size_t WithoutTrailingCR(const wchar_t* line, size_t length);

// The line as text: UTF-8 read leniently (a stray byte becomes its own character), so that no
// line is dropped for one bad byte.
void AssignUtf8(wxString& out, const char* bytes, size_t length);
// True when text holds exactly the characters of the UTF-8 bytes.
bool SameText(const wxString& text, const char* bytes, size_t length);

// Every key a settings item gets and every block tag is noted here, so that a line no item and
// no block could take is passed over without being turned into text.
void NoteKey(const wxString& key);
void NoteTag(const wxString& tag);
// False only when no noted key is a prefix of the line (bytes of UTF-8).
bool MayBeKeyLine(const char* line, size_t length);
// The length of the longest noted key the line begins with: 0 when none does, SIZE_MAX when lines
// are taken by a test other than their key (an item of no key or of one character, a key not of
// ASCII letters first): what an item does with the line is then not known from its key alone.
size_t KeyPrefixLength(const char* line, size_t length);
// Counts the lines that reached a settings item's own reading (its key could begin them), so that
// the reader of a text sees whether any item looked at a line at all.
void NoteLineReachedItem();
unsigned long long LinesReachedItems();
// Counts every key given to an item: what a list worked out from its items' keys holds while
// this stays the same.
unsigned KeyGeneration();
// True when the line is "-BeginConfItem" followed by a noted tag.
bool IsKnownBeginLine(const char* line, size_t length);

// The wide-character stream a settings text is read through, decoded from UTF-8 a piece at a time:
// the text is held once, as its bytes, however large it is. Positions (tellg, seekg) are byte
// offsets, so that a reader can step back to a line it has read, and a line can be looked at
// as bytes before anything decodes it.
class StreamBuf : public std::wstreambuf {
public:
    explicit StreamBuf(const std::string& bytes);

    const char* Data() const { return reinterpret_cast<const char*>(mBegin); }
    size_t Size() const { return static_cast<size_t>(mEnd - mBegin); }
    // Byte offset of the next character the stream gives.
    size_t BytePos() const;
    // The next character the stream gives is the one at this byte offset (a character's start).
    void SeekByte(size_t at);
    // A block or section that could not be read, with the byte offset of its first line: the
    // owner of the stream says them all once the text is read.
    // Returns what NoteProblemAgain takes to count the same problem once more without its words.
    size_t NoteProblem(size_t at, const wxString& what);
    void NoteProblemAgain(size_t noted, size_t at);
    // A problem said more than once (the same words) is kept once, with a count: a text of
    // millions of unknown blocks costs no more than one.
    struct Problem {
        size_t at;
        wxString what;
        size_t count = 1;
    };
    const std::vector<Problem>& Problems() const { return mProblems; }
    // "line N: what" for each problem, one a line (the first few; then how many more).
    wxString DescribeProblems() const;

protected:
    int_type underflow() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    bool Fill();

    static constexpr size_t kPiece = 8192;
    const unsigned char* mBegin;
    const unsigned char* mEnd;
    const unsigned char* mAt;    // where the next piece is decoded from
    size_t mPieceByte = 0;       // byte offset of the piece in the buffer
    std::vector<wchar_t> mBuffer;
    std::vector<unsigned> mOffset;  // byte offset in the piece of each character, and of its end
    std::vector<Problem> mProblems;
    std::unordered_map<std::wstring, size_t> mProblemIndex;  // words -> place in mProblems
    size_t mOtherProblems = 0;  // problems of other words beyond the ones kept
};

// The stream's text buffer when it reads a settings text; null for any other stream.
StreamBuf* BufOf(std::wistream& in);

}  // namespace ConfText

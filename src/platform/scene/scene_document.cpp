#include "platform/scene/scene_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/scene/scene_value.h"

namespace sb {

namespace {
// Above this many members an object's keys are put in order by a merge sort.
constexpr std::ptrdiff_t kInsertionSortMembers = 16;
}  // namespace

/// Builds the arrays from the JSON library's reading events. The values of the containers
/// still open wait on one stack, and move to their container's run when it closes.
class SceneDocument::Reader {
  public:
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;

    /// `source` is the text being read, which the document's texts begin with.
    Reader(SceneDocument& document, std::string_view source)
        : document_(document), source_(source) {}

    /// Puts the texts kept beside the source after it in the document, once it is read: the
    /// source may be the document's own text, which must not move while it is read.
    void Finish() { document_.text_ += extra_; }

    bool null() { return Add({}); }
    bool boolean(bool value) {
        Node node{Kind::kBool};
        node.number.flag = value;
        return Add(node);
    }
    bool number_integer(number_integer_t value) {
        Node node{Kind::kInteger};
        node.number.integer = value;
        return Add(node);
    }
    bool number_unsigned(number_unsigned_t value) {
        // The JSON library reads every non-negative whole number as unsigned; those that fit
        // are kept as plain integers.
        Node node{Kind::kUnsigned};
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            node.number.whole = value;
        } else {
            node.kind = Kind::kInteger;
            node.number.integer = static_cast<std::int64_t>(value);
        }
        return Add(node);
    }
    bool number_float(number_float_t value, const string_t&) {
        Node node{Kind::kFloat};
        node.number.real = value;
        return Add(node);
    }
    bool string(string_t& value) { return string(std::string_view(value)); }
    bool string(std::string_view value) {
        Node node{Kind::kString};
        node.first = Keep(value);
        node.size = static_cast<std::uint32_t>(value.size());
        return Add(node);
    }
    bool binary(binary_t&) { return Add({}); }  // JSON text holds none
    bool start_object(std::size_t) { return Open(Kind::kObject); }
    bool key(string_t& value) { return key(std::string_view(value)); }
    bool key(std::string_view value) {
        key_ = {Keep(value), static_cast<std::uint32_t>(value.size()), 0};
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Kind::kArray); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        throw error;
    }

  private:
    struct OpenContainer {
        std::uint32_t node;
        std::size_t firstPending;
    };

    /// Where the document holds `text`: a text read where it stands in the source is there
    /// already; any other (one with escapes, or from the JSON library) is added after it.
    std::uint32_t Keep(std::string_view text) {
        if (text.data() >= source_.data() &&
            text.data() + text.size() <= source_.data() + source_.size())
            return static_cast<std::uint32_t>(text.data() - source_.data());
        const std::size_t offset = source_.size() + extra_.size();
        if (offset + text.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("scene file too large");
        extra_ += text;
        return static_cast<std::uint32_t>(offset);
    }
    /// A text kept so far, in the source or beside it.
    std::string_view Kept(std::uint32_t offset, std::uint32_t length) const {
        if (offset < source_.size()) return source_.substr(offset, length);
        return std::string_view(extra_).substr(offset - source_.size(), length);
    }
    std::uint32_t NewNode(const Node& node) {
        document_.nodes_.push_back(node);
        return static_cast<std::uint32_t>(document_.nodes_.size() - 1);
    }
    /// A value: the root, or the next one of the innermost open container.
    bool Add(const Node& node) {
        Place(NewNode(node));
        return true;
    }
    void Place(std::uint32_t node) {
        if (open_.empty()) {
            document_.root_ = node;
            return;
        }
        Member& pending = pending_.emplace_back(key_);
        pending.node = node;
    }
    bool Open(Kind kind) {
        const std::uint32_t node = NewNode(Node{kind});
        Place(node);
        open_.push_back({node, pending_.size()});
        return true;
    }
    bool Close() {
        const OpenContainer open = open_.back();
        open_.pop_back();
        const auto begin = pending_.begin() + static_cast<std::ptrdiff_t>(open.firstPending);
        auto end = pending_.end();
        Node& container = document_.nodes_[open.node];
        if (container.kind == Kind::kArray) {
            container.first = static_cast<std::uint32_t>(document_.items_.size());
            for (auto it = begin; it != end; ++it) document_.items_.push_back(it->node);
        } else {
            end = SortMembers(begin, end);
            container.first = static_cast<std::uint32_t>(document_.members_.size());
            document_.members_.insert(document_.members_.end(), begin, end);
        }
        container.size = static_cast<std::uint32_t>(end - begin);
        pending_.resize(open.firstPending);
        return true;
    }
    /// Puts members in key order, the last of a key written twice in place of the others;
    /// returns the end of those kept.
    std::vector<Member>::iterator SortMembers(std::vector<Member>::iterator begin,
                                              std::vector<Member>::iterator end) const {
        const auto key = [this](const Member& m) { return Kept(m.keyOffset, m.keyLength); };
        // Files written by our tools have their keys in order already: one look at each pair.
        auto sorted = begin;
        while (end - sorted > 1 && CompareKeys(key(*sorted), key(*(sorted + 1))) < 0) ++sorted;
        if (end - sorted <= 1) return end;
        const auto less = [&key](const Member& a, const Member& b) {
            return CompareKeys(key(a), key(b)) < 0;
        };
        // Equal keys stay in the order written. Objects mostly hold a handful of members, which
        // an insertion sort puts in order without a buffer; a large one must not cost n squared.
        if (end - begin > kInsertionSortMembers) std::stable_sort(begin, end, less);
        for (auto it = begin; it != end; ++it) {
            const Member moving = *it;
            auto to = it;
            for (; to != begin && less(moving, *(to - 1)); --to) *to = *(to - 1);
            *to = moving;
        }
        auto kept = begin;
        for (auto it = begin; it != end; ++it) {
            if (kept != begin && CompareKeys(key(*(kept - 1)), key(*it)) == 0) {
                *(kept - 1) = *it;
            } else {
                *kept++ = *it;
            }
        }
        return kept;
    }

    SceneDocument& document_;
    std::string_view source_;
    std::string extra_;  ///< the texts not found where they stand in the source
    std::vector<OpenContainer> open_;
    std::vector<Member> pending_;
    Member key_;
};

/// A plain JSON reader for the common case, about ten times faster than the JSON library's: it
/// gives up (false) on anything it does not read exactly as the library does, and the library
/// then reads the text again, for its result or its error message.
class SceneDocument::QuickReader {
  public:
    QuickReader(std::string_view text, Reader& out)
        : p_(text.data()), end_(text.data() + text.size()), out_(out) {}

    bool Run() {
        bool valueNext = true;
        for (;;) {
            if (!Space()) return false;
            if (valueNext) {
                if (p_ == end_) return false;
                const char c = *p_;
                if (c == '{' || c == '[') {
                    ++p_;
                    Open(c);
                    if (!Space()) return false;
                    if (p_ < end_ && *p_ == Closer(c)) {
                        ++p_;
                        Close();
                        valueNext = false;
                    } else if (c == '{' && !Key()) {
                        return false;
                    }
                    continue;
                }
                if (!Scalar()) return false;
                valueNext = false;
                continue;
            }
            if (open_.empty()) return p_ == end_;
            if (p_ == end_) return false;
            const char c = *p_++;
            if (c == ',') {
                if (open_.back() == '{' && !Key()) return false;
                valueNext = true;
            } else if (c == Closer(open_.back())) {
                Close();
            } else {
                return false;
            }
        }
    }

  private:
    static char Closer(char opener) { return opener == '{' ? '}' : ']'; }

    void Open(char opener) {
        open_.push_back(opener);
        opener == '{' ? out_.start_object(0) : out_.start_array(0);
    }
    void Close() {
        const char opener = open_.back();
        open_.pop_back();
        opener == '{' ? out_.end_object() : out_.end_array();
    }

    /// Whitespace and comments; false for a comment it does not read as the library does.
    bool Space() {
        // Mostly a token follows at once: that much is looked at where the reader is.
        if (p_<end_&& static_cast<unsigned char>(*p_)> ' ' && *p_ != '/') [[likely]]
            return true;
        return SkipSpace();
    }
    [[gnu::noinline]] bool SkipSpace() {
        for (;;) {
            while (p_ < end_ && White(static_cast<unsigned char>(*p_))) ++p_;
            if (p_ == end_ || *p_ != '/') return true;
            if (end_ - p_ < 2) return false;
            if (p_[1] == '/') {
                p_ += 2;
                while (p_ < end_ && *p_ != '\n' && *p_ != '\r') {
                    if (*p_ == '\0') return false;
                    ++p_;
                }
            } else if (p_[1] == '*') {
                const std::string_view rest(p_ + 2, static_cast<std::size_t>(end_ - p_ - 2));
                const std::size_t close = rest.find("*/");
                if (close == std::string_view::npos) return false;
                if (rest.substr(0, close).find('\0') != std::string_view::npos) return false;
                p_ += 2 + close + 2;
            } else {
                return false;
            }
        }
    }

    /// A member's key and its colon.
    bool Key() {
        if (!Space() || p_ == end_ || *p_ != '"' || !Text()) return false;
        out_.key(read_);
        return Space() && p_ < end_ && *p_++ == ':';
    }

    bool Scalar() {
        switch (*p_) {
            case '"':
                if (!Text()) return false;
                out_.string(read_);
                return true;
            case 't':
                return Word("true") && out_.boolean(true);
            case 'f':
                return Word("false") && out_.boolean(false);
            case 'n':
                return Word("null") && out_.null();
            default:
                return Number();
        }
    }

    bool Word(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    /// A string at `p_` (its opening quote) into read_: plain ASCII and the one-letter escapes.
    /// One without escapes is read where it stands.
    bool Text() {
        text_.clear();
        const char* start = ++p_;
        for (; p_ < end_; ++p_) {
            const char* plain = p_;
            while (end_ - p_ >= 8 && AllPlain(EightBytes(p_))) p_ += 8;
            while (p_ < end_ && Plain(static_cast<unsigned char>(*p_))) ++p_;
            if (p_ < end_ && *p_ == '"' && plain == start) {
                read_ = std::string_view(start, static_cast<std::size_t>(p_++ - start));
                return true;
            }
            text_.append(plain, p_);
            if (p_ == end_) return false;
            if (*p_ == '"') {
                ++p_;
                read_ = text_;
                return true;
            }
            if (*p_ != '\\' || ++p_ == end_) return false;  // a control character, or not ASCII
            switch (*p_) {
                case '"':
                    text_ += '"';
                    break;
                case '\\':
                    text_ += '\\';
                    break;
                case '/':
                    text_ += '/';
                    break;
                case 'b':
                    text_ += '\b';
                    break;
                case 'f':
                    text_ += '\f';
                    break;
                case 'n':
                    text_ += '\n';
                    break;
                case 'r':
                    text_ += '\r';
                    break;
                case 't':
                    text_ += '\t';
                    break;
                default:
                    return false;
            }
        }
        return false;
    }

    /// A space, tab, line feed or carriage return: one test against a mask of their bits.
    static bool White(unsigned char c) {
        constexpr std::uint64_t kWhite = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\r';
        return c <= ' ' && ((kWhite >> c) & 1u) != 0;
    }
    static bool Plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

    static constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
    static std::uint64_t EightBytes(const char* at) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    /// Whether no byte of the word is below `n` (at most 0x80), for words of ASCII bytes.
    static bool NoneBelow(std::uint64_t word, std::uint64_t n) {
        return ((word - kEveryByte * n) & ~word & kEveryByte * 0x80) == 0;
    }
    /// Plain for all eight bytes of a word: ASCII, no control character, quote or backslash.
    static bool AllPlain(std::uint64_t word) {
        return (word & kEveryByte * 0x80) == 0 && NoneBelow(word, 0x20) &&
               NoneBelow(word ^ (kEveryByte * '"'), 1) && NoneBelow(word ^ (kEveryByte * '\\'), 1);
    }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    /// A number as the JSON grammar has it: whole ones that fit 64 bits stay whole, the rest
    /// are converted (correctly rounded, as the library's strtod does).
    bool Number() {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !Digit(*p_)) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ < end_ && Digit(*p_)) ++p_;
        }
        bool whole = true;
        if (p_ < end_ && *p_ == '.') {
            whole = false;
            if (++p_ == end_ || !Digit(*p_)) return false;
            while (p_ < end_ && Digit(*p_)) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            if (++p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ < end_ && Digit(*p_)) ++p_;
        }
        if (whole && negative) {
            std::int64_t value = 0;
            if (std::from_chars(start, p_, value).ec == std::errc())
                return out_.number_integer(value);
        } else if (whole) {
            std::uint64_t value = 0;
            if (std::from_chars(start, p_, value).ec == std::errc())
                return out_.number_unsigned(value);
        }
        double value = 0.0;
        const auto [end, error] = std::from_chars(start, p_, value);
        if (error != std::errc() || end != p_ || !std::isfinite(value)) return false;
        return out_.number_float(value, text_);
    }

    const char* p_;
    const char* end_;
    Reader& out_;
    std::vector<char> open_;
    std::string text_;       ///< a string with escapes, as read
    std::string_view read_;  ///< the last string read
};

// Values are numbered as they are read, a container before everything within it, so each
// container's values are a run of numbers from its own on: the way down to a value goes, at
// each container, into the element or member with the largest number not past it.
std::string SceneValue::PathTo(SceneValue inner) const {
    SceneValue at = *this;
    if (!at || inner.document_ != document_) return {};
    std::string path;
    while (at.node_ != inner.node_) {
        const bool array = at.IsArray();
        if (!array && !at.IsObject()) return {};
        const auto child = [&](std::size_t i) { return array ? at.At(i) : at.ValueAt(i); };
        std::size_t best = at.Size();  // none yet
        for (std::size_t i = 0; i < at.Size(); ++i) {
            const std::uint32_t node = child(i).node_;
            if (node <= inner.node_ && (best == at.Size() || node > child(best).node_)) best = i;
        }
        if (best == at.Size()) return {};
        if (array) {
            path.append("[").append(std::to_string(best)).append("]");
        } else {
            path.append(".").append(at.KeyAt(best));
        }
        at = child(best);
    }
    return path;
}

SceneDocument::SceneDocument(std::string text, Reading reading) : text_(std::move(text)) {
    if (text_.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("scene file too large");
    const std::string_view source(text_);
    if (reading == Reading::kQuick) {
        Reader reader(*this, source);
        if (QuickReader(source, reader).Run()) {
            reader.Finish();
            return;
        }
        nodes_.clear();
        items_.clear();
        members_.clear();
    }
    Reader reader(*this, source);
    nlohmann::json::sax_parse(source, &reader, nlohmann::json::input_format_t::json, true, true);
    reader.Finish();
}

}  // namespace sb

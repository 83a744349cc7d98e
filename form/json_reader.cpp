/*
 * Turns JSON text into a JsonDocument while the parser of nlohmann::json reads it. readJson owns
 * one byte counter: the iterators write it as the parser advances, and the builder reads it
 * whenever it needs a position. The builder answers the parser's events and keeps a stack of open
 * containers, so that each value goes straight into the innermost one. An event that returns false
 * ends the parse and has set the failure first, which readJson then raises with its line and
 * column.
 */
#include "form/json_reader.hpp"

#include <iterator>

#include "form/form_file.hpp"
#include "host/error.hpp"

namespace form {

using json = nlohmann::json;

namespace {

// Hands the text to the parser one byte at a time and tells how far it has read, so each
// event knows where it happens.
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* p, const char* base, size_t* count)
        : p_(p), base_(base), count_(count) {}
    reference operator*() const { return *p_; }
    // The count is computed from the pointer rather than incremented, so several copies of the
    // iterator can share one counter without counting a byte twice.
    CountingIterator& operator++() {
        ++p_;
        *count_ = static_cast<size_t>(p_ - base_);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return p_ == other.p_; }
    bool operator!=(const CountingIterator& other) const { return p_ != other.p_; }

  private:
    const char* p_;
    const char* base_;
    size_t* count_;
};

struct Failure {
    size_t at = 0;
    std::string what;
};

class Builder {
  public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    Builder(JsonDocument& doc, const size_t& read, int maxNesting)
        : doc_(doc), read_(read), maxNesting_(static_cast<size_t>(maxNesting)) {}

    std::optional<Failure> failure;

    // Like the other scalar events, returns false when put() refuses the value, which makes the
    // parser stop.
    bool null() { return put(json(nullptr)) != nullptr; }
    bool boolean(bool v) { return put(json(v)) != nullptr; }
    bool number_integer(number_integer_t v) { return put(json(v)) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return put(json(v)) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return put(json(v)) != nullptr; }
    bool string(string_t& v) { return put(json(std::move(v))) != nullptr; }
    bool binary(binary_t& v) { return put(json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // A duplicate does not stop the parse, and only the first is recorded. Its path names the step
    // from each outer frame to the next: for {"controls":[{"a":1,"a":2}]} the frames are root,
    // array and control, giving the path "controls", "0" and the key "a".
    bool key(string_t& k) {
        Frame& f = frames_.back();
        if (f.value->contains(k) && !doc_.duplicate) {
            JsonDocument::Duplicate d;
            for (size_t i = 0; i + 1 < frames_.size(); ++i)
                d.path.push_back(frames_[i].value->is_object() ? frames_[i].key
                                                               : std::to_string(indexIn(i)));
            d.key = k;
            d.at = read_;
            doc_.duplicate = std::move(d);
        }
        f.key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const json::exception& e) {
        std::string what = e.what();
        // The library's own prefix ("[json.exception.parse_error.101] parse error at line 1,
        // column 2: ") repeats the position in its counting; ours is given in front.
        if (what.starts_with("[json.exception.")) {
            const size_t close = what.find("] ");
            if (close != std::string::npos) what.erase(0, close + 2);
        }
        // An error of another kind, such as a number out of range, has no such second prefix and
        // keeps its text from here on.
        if (what.starts_with("parse error")) {
            const size_t colon = what.find(": ");
            if (colon != std::string::npos) what.erase(0, colon + 2);
        }
        failure = Failure{position, "malformed JSON: " + what};
        return false;
    }

  private:
    // `value` points into the document itself. It stays valid because only the innermost container
    // grows: an array that reallocates while growing has no open element whose frame could be left
    // dangling.
    struct Frame {
        json* value;
        std::string key;  // the member being read, in an object
    };

    // The index of the element of frames_[i] (an array) that frames_[i + 1] is in.
    size_t indexIn(size_t i) const { return frames_[i].value->size() - 1; }

    // Places a value in the open container (or as the root); nullptr when it cannot be.
    json* put(json&& v) {
        // Containers count as values too, member names do not. Exactly kMaxJsonValues values pass;
        // the next one is refused.
        if (++values_ > kMaxJsonValues) {
            failure = Failure{read_, "more than " + std::to_string(kMaxJsonValues) + " values"};
            return nullptr;
        }
        if (frames_.empty()) {
            doc_.root = std::move(v);
            return &doc_.root;
        }
        Frame& f = frames_.back();
        if (f.value->is_object()) {
            // Finds the existing slot when the key is a duplicate, so the later value replaces the
            // earlier.
            json& slot = (*f.value)[f.key];
            slot = std::move(v);
            return &slot;
        }
        f.value->push_back(std::move(v));
        return &f.value->back();
    }

    bool open(json&& container) {
        // With a limit of 2, "[[" is accepted and a third bracket fails.
        if (frames_.size() >= maxNesting_) {
            failure =
                Failure{read_, "nesting deeper than " + std::to_string(maxNesting_) + " levels"};
            return false;
        }
        // Must come before put(): the positions are stored at the parent's size plus one, which is
        // right only while the new container is not yet in its parent.
        noteStart();
        json* placed = put(std::move(container));
        if (!placed) return false;
        frames_.push_back({placed, {}});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    // Notes where the root, a control and a property entry begin.
    void noteStart() {
        // The number of containers around the one now starting: 2 for an element of "controls"
        // (root, array), 4 for a property entry (root, array, control, "properties").
        const size_t depth = frames_.size();
        if (depth == 0) {
            doc_.rootAt = read_;
            return;
        }
        // Reads two frames, so the depth has to be tested first. A root that is an array never
        // sets its key and fails the comparison.
        auto isControls = [&] {
            return frames_[0].key == "controls" && frames_[1].value->is_array();
        };
        if (depth == 2 && isControls()) {
            // Scalar elements never come here, so resizing leaves 0 in their places: in
            // "controls":[5,{}] the object gets index 1 and index 0 holds 0.
            doc_.controlAt.resize(frames_[1].value->size() + 1);
            doc_.controlAt.back() = read_;
            doc_.entryAt.resize(doc_.controlAt.size());
        } else if (depth == 4 && isControls() && frames_[2].value->is_object() &&
                   frames_[2].key == "properties" && frames_[3].value->is_array()) {
            // The control is already in its array, so indexIn(1) is its index, and its own start
            // has made room for it in entryAt.
            auto& entries = doc_.entryAt[indexIn(1)];
            entries.resize(frames_[3].value->size() + 1);
            entries.back() = read_;
        }
    }

    JsonDocument& doc_;
    const size_t& read_;
    size_t maxNesting_;
    size_t values_ = 0;
    std::vector<Frame> frames_;
};

}  // namespace

// Positions 0 and 1 both give "1:1". For "a\nb" and position 3, the two bytes before it are walked
// and the result is "2:1". Columns count bytes, not characters.
std::string textPosition(std::string_view text, size_t position) {
    size_t line = 1, column = 1;
    const size_t end = std::min(position == 0 ? 0 : position - 1, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

JsonDocument readJson(std::string_view text, const std::string& file, int maxNesting) {
    JsonDocument doc;
    size_t read = 0;
    Builder builder(doc, read, maxNesting);
    const char* base = text.data();
    // The returned flag is not needed, because every event that returns false leaves a failure in
    // the builder.
    json::sax_parse(CountingIterator(base, base, &read),
                    CountingIterator(base + text.size(), base, &read), &builder);
    if (builder.failure)
        host::raise(
            host::err::InvalidFileFormat,
            file + ":" + textPosition(text, builder.failure->at) + ": " + builder.failure->what);
    return doc;
}

}  // namespace form

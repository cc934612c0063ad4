#include "collect_simdjson.h"

#include <simdjson.h>

#include <string_view>

namespace od = simdjson::ondemand;

struct SimdjsonCollector::Impl {
    od::parser parser;
};

namespace {

struct Walk {
    const char* name;  // holds no quote
    SimdjsonCollector::Sink sink;
    void* context;

    // A chunk is an object; each key a field whose array holds its strings,
    // then its chunks. Strings of other fields are left for the reader to
    // pass over unparsed, as the collector passes over them.
    bool Chunk(od::object chunk) const {
        for (auto field : chunk) {
            od::raw_json_string key;
            if (field.key().get(key)) return false;
            // Raw bytes compared, as simdjson's own field lookup does: the
            // wanted name holds no escape, and the files' names hold none.
            // Byte by byte: a memcmp call a key costs more than a short name.
            const bool wanted = key.unsafe_is_equal(name);
            od::array values;
            if (field.value().get_array().get(values)) return false;
            for (auto item : values) {
                od::value value;
                if (item.get(value)) return false;
                od::json_type type;
                if (value.type().get(type)) return false;
                if (type == od::json_type::object) {
                    od::object inner;
                    if (value.get_object().get(inner) || !Chunk(inner)) return false;
                } else if (wanted) {
                    std::string_view text;
                    if (value.get_string().get(text)) return false;
                    sink(context, text.data(), text.size());
                }
            }
        }
        return true;
    }
};

}  // namespace

SimdjsonCollector::SimdjsonCollector(std::size_t capacity) : m_impl(new Impl) {
    if (m_impl->parser.allocate(capacity)) m_impl.reset();
}

SimdjsonCollector::~SimdjsonCollector() = default;

std::size_t SimdjsonCollector::Padding() { return simdjson::SIMDJSON_PADDING; }

const char* SimdjsonCollector::Kernel() {
    return SIMDJSON_STRINGIFY(SIMDJSON_BUILTIN_IMPLEMENTATION);
}

bool SimdjsonCollector::Collect(const char* json, std::size_t len, const char* name, Sink sink,
                                void* context) {
    if (!m_impl) return false;
    od::document doc;
    if (m_impl->parser.iterate(json, len, len + Padding()).get(doc)) return false;
    od::object root;
    if (doc.get_object().get(root)) return false;
    const Walk walk{name, sink, context};
    // Stage one has already gone over the whole document, UTF-8 checked.
    return walk.Chunk(root);
}

// simdjson's On-Demand reader as an anchor of the candidate collector. Kept
// in a file of its own, compiled for the AVX2 processors simdjson's fastest
// built-in kernel needs, so that nothing else of the benchmark is; nothing of
// the project's own headers is compiled with those flags either: the values
// leave through a plain callback.
#pragma once
#include <cstddef>
#include <memory>

class SimdjsonCollector {
public:
    using Sink = void (*)(void* context, const char* text, std::size_t len);

    // Ready for documents up to capacity bytes (allocated here, not later).
    explicit SimdjsonCollector(std::size_t capacity);
    ~SimdjsonCollector();

    // Bytes a buffer must hold past the document's end.
    static std::size_t Padding();
    // The kernel the reader was compiled for ("haswell" for AVX2).
    static const char* Kernel();

    // Walks the document in json[0, len) (len + Padding() bytes readable):
    // every string directly in the array of a key equal to name goes to sink,
    // in document order, at any depth. False when the document does not parse
    // or is not the expected shape (objects whose values are arrays).
    bool Collect(const char* json, std::size_t len, const char* name, Sink sink, void* context);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

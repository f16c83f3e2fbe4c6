#pragma once

// Decoder of raw DEFLATE streams (RFC 1951, no zlib or gzip wrapper), as found in ZIP entries of
// method 8. Both entry points stop with a plain failure at the first fault and never keep more
// output than the caller's limit.

#include <QByteArray>
#include <functional>

namespace Inflate {

// Decodes the whole of `dados` into memory. Returns an empty array on any failure, including
// output beyond `limite` bytes; a stream that decodes to nothing also gives an empty array. When
// `esperado` is greater than 0, room for the smaller of `esperado` and `limite` bytes (and never
// more than the stream could expand to) is reserved before decoding; it is only a hint.
QByteArray rawDeflate(const QByteArray& dados, int esperado, int limite);

// Decodes `dados` and hands the output to `sink` in order, as (pointer, count) pieces of 4 MiB
// while decoding compressed blocks (a large stored block can make one piece longer) and the rest
// at the end; the pointer is valid only during the call. The sink answers true to go on. Returns
// true when the final block was decoded, the output stayed within `limite` bytes and every sink
// call answered true; false otherwise, and for an empty `sink`. After a false result the sink may
// already have received part of the output. Memory stays near 4 MiB + 32 KiB whatever the size.
bool rawDeflateToSink(const QByteArray& dados,
    const std::function<bool(const char*, long long)>& sink, long long limite);

} // namespace Inflate

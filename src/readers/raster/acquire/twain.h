// The connection to a TWAIN source through its source manager. There is one at a time.

#pragma once

#include <functional>

#include "base/tag_list.h"
#include "readers/raster/acquire/twain_protocol.h"

namespace qv {

// Opens the default source and shows its user interface. The connection lasts until the source has delivered or gives
// up.
Status TwainSelectAndAcquire(WindowHandle mainWindow, const TagList& tags);

// Lets the user choose the default source.
Status TwainSelectSource(WindowHandle mainWindow);

// Only the first call finds out, and only if the tag TWAIN is there and is not ON.
bool TwainIsAvailable(WindowHandle mainWindow, const TagList& tags);

// Offers the source a message, and returns whether it was the source's own. When images are ready, `acquireOne` is
// called for each.
bool TwainProcessMessage(const Message& message, const TagList& tags, const std::function<Status()>& acquireOne);

void TwainCloseSource();

// The size of the buffer for memory transfers; 0 when no source is open.
std::size_t TwainXferSizeGet();

// Result::Failure when there is no connection.
twain::Result TwainCallSource(twain::Group group, twain::Data type, twain::Verb verb, void* data);

// Shows why the last call failed, unless the source has done so or knows of no failure.
twain::Condition TwainReportError();

// TwainFailed when the result is a failure and the report bears that out.
Status TwainCheck(twain::Result result);

// `value` stays as it is unless the source answers with one number.
twain::Result TwainCapGetOne(twain::CapId id, twain::Verb verb, std::uint32_t& value);

// Returns the number of images that are still to come.
int TwainEndTransfer();

}  // namespace qv

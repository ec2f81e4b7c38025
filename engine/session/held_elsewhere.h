// A payment or transfer stays with the server that holds it: the bank's earlier provider, or the server at
// another address that it went to or that answered about it. Another server numbers its instructions on its
// own, so nothing of it goes there. A message that went to a server that never answered for it stays with
// that server too, since another would take it a second time.
#pragma once

#include <string_view>

namespace zentor {

class OnlineQItem;
class SendQ;

// Whether the queued item's instruction or message is held by another server than the one at `url`: by the
// bank's earlier provider, or, given a url, by the server at the address that it went to. False for other
// items.
bool IsHeldByAnotherServer(const OnlineQItem& item, std::string_view url = {});

// Gives the item's request up, for it is never to be sent: a change, cancellation or question is rolled back
// to the instruction's last answered state and the run says so, and an instruction or a message that went to
// another address is left with that server, as one of an earlier provider is.
void GiveUpForAnotherServer(OnlineQItem& item);

// Gives up every item of the queue that another server holds, and takes it out. The queue may have been
// filled before a move that the branding brought.
void RemoveItemsLeftBehind(SendQ& queue);

}  // namespace zentor

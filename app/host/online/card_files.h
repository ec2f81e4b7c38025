#pragma once

namespace zentor {

class Host;
class OnlineSummary;
class SendQ;

// Takes the cards whose statements come as a file out of the queue, and reads that file for each of them. The
// summary says how it went; a file that was read before is no error.
void ReadCardStatementFiles(Host& host, SendQ& queue, OnlineSummary& summary);

}  // namespace zentor

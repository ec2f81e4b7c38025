#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentor::testbank {

// Something that whoever runs the bank has it do: words, of which those with blanks stand in double quotes.
// An empty order, which no name fits, stands for a line that cannot be split into words.
class Order {
 public:
  static constexpr std::string_view kHelp =
      R"(Orders are given with --order, or as lines appended to DIR/orders, which the bank reads before each request.
A word with blanks stands in double quotes, within which \" is a quote and \\ a backslash. An order with words
left over, or with a word where a number (of 0 or more) or a word of its own belongs, is refused, naming it.
  fault KIND [TAG [COUNT]]    Fails the next COUNT requests (1) that hold <TAG>, or any for "*". The bank does not
                              act on drop-before, stall-before, http-500, redirect and html; it does on
                              drop-after, stall-after, cut and die-after, on which it writes the request into its
                              ledger and exits at once, before it answers or brings payments.tsv and
                              transfers.tsv up to date. A TAG of "=TEXT" stands for that text, which a fetch
                              holds in its path.
  hub-error ERROR [=TEXT]     The hub refuses the next request that holds TEXT, with "code:subcode:message:".
  hub-echo [=TEXT [body]]     The hub refuses the next request that holds TEXT, with the request itself, or its
                              body without the hub's envelope, as the message of "100000:0:message:".
  card-fault KIND             short-list announces more cycles than it sends; cut-cycle cuts the older one once;
                              other-card answers for the older one once with another card's number;
                              future-cycle lists a cycle that closes in 2037 from now on; repeat-charge gives
                              the newest charge twice in each interval from now on; reuse-sequence gives
                              another charge under its sequence text once; oversize makes the interval once
                              larger than a client takes in.
  card-entry FIELD VALUE      Gives the first entry of the next card reply that has any that value once, as its
                              date (seconds since 1970), reference or merchant.
  rpx-fault KIND              The next RPX answer with a payment in it loses its first payment's reply on the way
                              (drop-tr), or has another payment identifier there (renumber-tr); the next with a
                              transfer loses its reply (drop-fr); the next with two statement details in a row
                              loses the first of them that is not the first of the account's history
                              (drop-sd); the next with two statements loses the first
                              whole (drop-statement); the next names another user in its sign-on reply
                              (other-user), or the next with a payment's reply does (other-user-tr); the next with a payment's reply refuses it in a second reply
                              (twice-tr), or says that its block failed (failed-sr); the next with a
                              transfer's reply refuses it in a second reply (twice-fr); the next with a
                              statement detail has another of 99.99 under its number after it (twin-sd); or
                              from now on each account's details are numbered from 5 (late-history).
  rpx-alter TYPE OFFSET TEXT  Carries out the next RPX record of that type, such as DR or CR, that does not hold
                              TEXT at OFFSET with it written there, and answers accordingly.
  rpx-reply TYPE OFFSET TEXT  Writes TEXT at OFFSET in the next record of that type in an RPX answer, such as SD
                              or TR, that does not hold it there, on its way out. The bank keeps its answer.
  rpx-swap TYPE               Has the next record of that type in an RPX answer change places with the record
                              after it, on its way out. The bank keeps its answer.
  rpx-insert TYPE RECORD      Puts RECORD before the next record of that type in an RPX answer, on its way out.
                              The bank keeps its answer.
  alter TAG ELEMENT VALUE     Gives ELEMENT that value in the next request of that kind that has another one,
                              before carrying it out (a TAG such as PMTRQ), or in such an answer (STMTRS).
  refuse TAG CODE [MESSAGE]   Refuses the next transaction of that kind, such as PMTRQ, with that OFX status,
                              of severity ERROR even for code 0.
  keep-refusals               From now on reports what `refuse` refused in synchronisations as well.
  list-payment-payees         From now on reports the payees that payments add in payee synchronisations.
  omit TAG                    Carries out the next transaction of that kind, and leaves it out of the answer.
  misnumber TAG [ELEMENT VALUE]
                              Carries out the next transaction of that kind, and answers it under the TRNUID
                              of the one before it, in that answer alone with VALUE as its ELEMENT.
  repeat TAG                  Answers the next transaction of that kind twice over, under its one TRNUID.
  lower-trnuids               From now on echoes every TRNUID in lower case.
  calm                        Forgets every fault, alteration, refusal, omission, misnumbering, repetition,
                              rewriting and echo that the OFX servers and the hub have not carried out yet.
  extra-set TEXT              From now on puts TEXT, a message set of its own, after the sign-on of each answer.
  rewrite OLD NEW [IN]        Writes NEW in place of the first OLD of the next answer that holds OLD, and IN.
  echo TEXT                   Refuses the sign-on of the next request that holds TEXT with status 2000, and the
                              request, as it came, as the message.
  session-cookie TEXT [USER]  Gives TEXT as the session cookie of the next sign-on that it accepts, of that user if
                              one is named, and then none.
  user ID PIN                 Adds a customer with accounts of their own, at both OFX servers.
  hub-user ID PIN             Adds a customer of the hub's bank, with accounts of their own in the same shape as
                              the first's (the n-th customer's are 700n0001 to 700n0003), at the hub and at the
                              OFX server that the bank moves to. The hub knows its customers by the digits of
                              their ids, so the ID needs digits that no other customer of the hub has.
  profile KEY VALUE           Changes the profile: sync FULL|LITE, recovery Y|N, change-pin-first Y|N,
                              client-uid Y|N, provider NAME, bill-pay-provider NAME (of bill pay alone),
                              url URL, timeout SECONDS.
  brand KEY VALUE [BID]       Changes what the branding server says of a bank, the OFX bank (9500) by default or
                              the hub's (7001, 7002): name NAME, url URL, protocol 0-3, marketing URL, move
                              MESSAGE (announces a new provider), move-url URL (the new provider's profile
                              address, if not the url). While a hub's bank is named OFX, the hub
                              turns its requests away with HTTP 400. The OFX bank has a second server to move
                              to at /ofx2, whose profile stays as it was at first.
  advance DAYS                Moves the bank's calendar on.
  post ACCOUNT AMOUNT NAME    Books a transaction today.
  institutions COUNT [damaged]
                              Sets the length of the list of institutions (3); a damaged one stops halfway.
  images COUNT [MISSING]      Sets the number of images on the marketing page (2), and one that is not found.
  as ID ORDER...              Has the bank do one of the orders below for that customer.
The rest are the bank's own doing, for its first customer unless `as` names another:
  payee NAME NUMBER           Adds a payee.
  payment PAYEE AMOUNT [ACCOUNT]
                              Schedules a payment to a payee of that name, from the checking account or from
                              the account of that number, which bill pay then serves as well.
  process CODE                Gives every pending payment that state, such as PROCESSEDON or NOFUNDSON.
  forget-payees               Forgets its payees, and hands out their list ids from L1 again.
  mail SUBJECT TEXT [ACCOUNT] Sends a message about the checking account, or the account of that number; \n in
                              either is a line break.
  notice SUBJECT TEXT         Sends a message about none of the accounts, as general mail.
  lose-sync                   Forgets its history, so that a client that has not seen all of it gets LOSTSYNC.
  lose-every-sync             Answers every synchronisation with LOSTSYNC until it asks for a refresh.
  replay                      Sends its whole history again in the next synchronisation of each kind.
  open COUNT                  Opens that many more savings accounts, without history.)";

  // As `optional` words for an order that ends with another order, which is checked as that order.
  static constexpr size_t kAnyMore = 1'000;

  explicit Order(std::string_view line);

  // True when it has that name, and that many further words, with up to `optional` more. An order with words
  // left over is none that the bank knows.
  bool Is(std::string_view name, size_t arguments = 0, size_t optional = 0) const {
    return m_words.size() > arguments && m_words.size() <= 1 + arguments + optional && m_words[0] == name;
  }
  // A word after the name, from 0.
  std::string Argument(size_t index, std::string_view absent = {}) const;
  // That word as a whole number of at least `least`; nullopt, with the word refused, when it is none.
  std::optional<int32_t> Number(size_t index, int32_t least, std::string_view absent = {}) const;
  // Refuses that word, which is not what the order takes (`wanted`, such as "an amount"), and gives false.
  bool Refuse(size_t index, std::string_view wanted) const;
  // Why the order, or one that After made of it, could not be carried out for one of its words; empty when
  // none was refused.
  const std::string& Refusal() const { return *m_refusal; }
  // The order that the words after the first `count` make.
  Order After(size_t count) const;

 private:
  Order() = default;

  std::vector<std::string> m_words;
  std::shared_ptr<std::string> m_refusal = std::make_shared<std::string>();
};

}  // namespace zentor::testbank

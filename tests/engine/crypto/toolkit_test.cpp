// The object model, digests, printable coding, the generator and secret sharing.
#include <algorithm>

#include "engine/crypto/cipher/algorithms.h"
#include "engine/crypto/digest/digest.h"
#include "engine/crypto/printable/printable.h"
#include "engine/crypto/random/digest_counter.h"
#include "engine/crypto/sharing/secret_sharing.h"
#include "engine/crypto/toolkit/processor.h"
#include "tests/engine/crypto/crypto_support.h"

namespace zentor::crypto_test {
namespace {

using enum CtError;

TEST(AlgorithmObject, RefusesStepsOutOfOrder) {
  const Bytes data = Text("abc");
  const auto object = ctCreateAlgorithm();
  // The errors follow the object's life: no object, no algorithm, no init. An update gives
  // kNoImplementation before an algorithm is set and kNotInitialised after it, so callers can tell
  // which step is absent.
  EXPECT_EQ(ctSetAlgorithmInfo(nullptr, ctInfoSHA1), kBadAlgorithmObject);
  EXPECT_EQ(ctSetAlgorithmInfo(object.get(), ctKeyInfoItem), kNotAlgorithmInfo);
  // A next IV can only be given to an object that already has its algorithm.
  EXPECT_EQ(ctSetAlgorithmInfo(object.get(), ctInfoNextIV16, Bytes(16)), kNoImplementation);
  EXPECT_EQ(ctDigestUpdate(object.get(), data), kNoImplementation);
  ASSERT_EQ(ctSetAlgorithmInfo(object.get(), ctInfoSHA1), kOk);
  EXPECT_EQ(ctSetAlgorithmInfo(object.get(), ctInfoSHA1), kAlreadyHasInfo);
  EXPECT_EQ(ctDigestUpdate(object.get(), data), kNotInitialised);
  EXPECT_EQ(ctEncodeInit(object.get()), kWrongKind);
  ASSERT_EQ(ctDigestInit(object.get(), nullptr, ctDigestChooser), kOk);
  // An empty span made from {} has a null data pointer, which is refused. An empty message must
  // therefore come with a real pointer, as the digest vectors do with "".
  EXPECT_EQ(ctDigestUpdate(object.get(), {}), kNullPointer);
}

TEST(AlgorithmObject, IsNoLongerInitialisedAfterAFailedInit) {
  const auto digest = MakeAlgorithm(ctInfoSHA256);
  ASSERT_EQ(ctDigestInit(digest.get(), nullptr, ctDigestChooser), kOk);
  // The chooser holds no digest method, so this init fails. The earlier successful init must not
  // survive it, or the next update would run on stale state.
  EXPECT_EQ(ctDigestInit(digest.get(), nullptr, ctDecryptChooser), kNoMethod);
  EXPECT_EQ(ctDigestUpdate(digest.get(), Text("abc")), kNotInitialised);

  // The generator follows the same rule but reports its own error codes. A seed key set in its
  // parameters does not make up for the failed init.
  const auto generator = MakeGenerator(RandomParameters{Hex("FF"), Bytes(20)});
  Bytes out(4);
  EXPECT_EQ(ctRandomInit(generator.get(), {}), kNoMethod);
  EXPECT_EQ(ctGenerateRandomBytes(generator.get(), out), kRandomNotInitialised);
  EXPECT_EQ(ctGenerateRandomBytes(nullptr, out), kBadRandomObject);
}

TEST(AlgorithmObject, ChoosesTheFirstMethodThatAcceptsTheKey) {
  // A copy of the RC4 encryption method that asks for its key as 24 bytes, which the 5-byte key
  // below cannot supply.
  CT_METHOD wants_24_bytes = ctMethodRC4.encrypt;
  wants_24_bytes.key_info = &ctKeyInfo24Bytes;
  const auto object = MakeAlgorithm(ctInfoRC4);
  const auto key = MakeKey(Bytes(5, 1));
  const auto init = [&](std::vector<const CT_METHOD*> chooser) {
    return ctEncryptInit(object.get(), key.get(), chooser);
  };
  // Neither entry fits: one has the wrong direction and the other the wrong algorithm. The key is
  // not the reason, so the error is kNoMethod.
  EXPECT_EQ(init({&ctMethodRC4.decrypt, &ctMethodAESCBC.encrypt}), kNoMethod);
  // Here a method fits but cannot take the key, and that more telling error is kept when the
  // search ends without success.
  EXPECT_EQ(init({&wants_24_bytes, &ctMethodRC4.decrypt}), kWrongKeyInfo);
  // A refused key does not end the search, so the second entry is still tried.
  EXPECT_EQ(init({&wants_24_bytes, &ctMethodRC4.encrypt}), kOk);
}

TEST(KeyObject, KeepsItsOwnCopyOfTheFirstKey) {
  const auto key = ctCreateKey();
  InfoValue value;
  EXPECT_EQ(ctGetKeyInfo(key.get(), ctKeyInfoItem, value), kKeyNotSet);
  EXPECT_EQ(ctSetKeyInfo(key.get(), ctInfoSHA1, {}), kWrongKind);
  EXPECT_EQ(ctSetKeyInfo(nullptr, ctKeyInfoItem, Bytes(1)), kBadKeyObject);
  // The bytes are a temporary that is gone after this statement, so the read below works only if
  // the key has copied them.
  ASSERT_EQ(ctSetKeyInfo(key.get(), ctKeyInfo24Bytes, Bytes(24, 7)), kOk);
  // A key can be set once, even if the second value comes in another form.
  EXPECT_EQ(ctSetKeyInfo(key.get(), ctKeyInfoItem, Bytes(8)), kKeyAlreadySet);
  // Reading in a different form from the one used for setting is allowed when the value can be
  // converted.
  ASSERT_EQ(ctGetKeyInfo(key.get(), ctKeyInfoItem, value), kOk);
  EXPECT_EQ(Copy(std::get<CT_ITEM>(value)), Bytes(24, 7));
}

TEST(OwnedMemory, ABlockKeepsItsContentsWhenItGrows) {
  ToolkitObject object;
  MutableBytes block;
  ASSERT_EQ(ctObjAlloc(object, 3, block), kOk);
  ctMemCopy(block, Text("abc"));
  // Growing from 3 to 1000 bytes will usually move the block, so the span is passed by reference
  // and must be read again afterwards.
  ASSERT_EQ(ctObjRealloc(object, 1000, block), kOk);
  EXPECT_EQ(AsText(block.first(3)), "abc");
  // The old block must leave the object's list when the new one enters it, otherwise it would be
  // counted twice.
  EXPECT_EQ(object.memory.size(), 1U);
}

TEST(Processor, ReportsWhatEvery64BitProcessorHas) {
  constexpr uint32_t kReservedFeature = 1U << 10;
  EXPECT_TRUE(ProcessorHasFeatures(kFeatureMmx | kFeatureSse | kFeatureSse2));
  // Every requested bit has to be present. SSE2 alone would pass, but the reserved bit makes the
  // whole answer false.
  EXPECT_FALSE(ProcessorHasFeatures(kFeatureSse2 | kReservedFeature));
  EXPECT_GE(ProcessorFamily(), 6U);
}

// Feeds the pieces in order and finishes the digest. The buffer fits SHA-256, the longest digest
// used here, and is then cut to the reported length, such as 16 for MD5.
Bytes DigestPieces(CT_ALGORITHM* object, const std::vector<ByteSpan>& pieces) {
  for (const ByteSpan piece : pieces) EXPECT_EQ(ctDigestUpdate(object, piece), kOk);
  Bytes digest(32);
  const CtOutput result = ctDigestFinal(object, digest);
  EXPECT_EQ(result.status, kOk);
  digest.resize(result.length);
  return digest;
}

std::unique_ptr<CT_ALGORITHM> StartDigest(const CT_INFO_RECORD& type) {
  auto object = MakeAlgorithm(type);
  EXPECT_EQ(ctDigestInit(object.get(), nullptr, ctDigestChooser), kOk);
  return object;
}

TEST(Digests, GiveThePublishedValues) {
  constexpr std::string_view kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  const struct {
    const CT_INFO_RECORD& type;
    std::string_view message;
    std::string digest;
  } vectors[] = {
      // RFC 1321
      {ctInfoMD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {ctInfoMD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {ctInfoMD5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      // FIPS 180
      {ctInfoSHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {ctInfoSHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {ctInfoSHA1, kTwoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {ctInfoSHA256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {ctInfoSHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {ctInfoSHA256, kTwoBlocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& [type, message, digest] : vectors) {
    EXPECT_EQ(DigestPieces(StartDigest(type).get(), {AsBytes(message)}), Hex(digest)) << digest;
  }
}

TEST(Digests, AgreeWithOpenSslForEveryLengthAndSplit) {
  Dice dice;
  // These two objects serve all lengths, which shows that a final leaves the object ready for the
  // next message. SHA-256 gets a new object each time.
  const auto md5 = StartDigest(ctInfoMD5);
  const auto sha1 = StartDigest(ctInfoSHA1);
  // Lengths up to 259 pass four 64-byte blocks and every padding boundary. For example, 55 bytes
  // plus the marker and the 8-byte length fill one block exactly, while 56 need a second.
  for (size_t length = 0; length < 260; ++length) {
    const Bytes message = dice.Roll(length);
    ASSERT_EQ(DigestPieces(md5.get(), dice.Cut(message)), OpenSslDigest(EVP_md5(), message)) << length;
    ASSERT_EQ(DigestPieces(sha1.get(), dice.Cut(message)), OpenSslDigest(EVP_sha1(), message)) << length;
    ASSERT_EQ(DigestPieces(StartDigest(ctInfoSHA256).get(), dice.Cut(message)),
              OpenSslDigest(EVP_sha256(), message))
        << length;
  }
}

TEST(Digests, RefuseAShortBuffer) {
  Bytes out(15);
  // MD5 reports the 16 bytes it needs, but SHA-1 reports 0, so the length in this error is not a
  // usable hint for every digest.
  EXPECT_EQ(ctDigestFinal(StartDigest(ctInfoMD5).get(), out), (CtOutput{kOutputTooSmall, 16}));
  EXPECT_EQ(ctDigestFinal(StartDigest(ctInfoSHA1).get(), out), (CtOutput{kOutputTooSmall, 0}));
}

// Runs one coder over all pieces in either direction, depending on the two functions passed in. A
// failure returns the error alone and drops the text produced so far.
Outcome Recode(decltype(ctEncodeUpdate) update, decltype(ctEncodeFinal) final,
               const std::vector<ByteSpan>& pieces) {
  const auto coder = MakeAlgorithm(ctInfoPrintable);
  Outcome outcome{ctEncodeInit(coder.get())};
  Bytes out(200);
  // Goes one step beyond the last piece, and that extra step calls the final function.
  for (size_t i = 0; i <= pieces.size(); ++i) {
    const auto [error, length] =
        i < pieces.size() ? update(coder.get(), out, pieces[i]) : final(coder.get(), out);
    if (ctFailed(error)) return {error};
    outcome.bytes = outcome.bytes + Copy(ByteSpan(out).first(length));
  }
  return outcome;
}

TEST(PrintableCoding, AgreesWithOpenSslInBothDirections) {
  Dice dice;
  for (size_t length = 0; length < 70; ++length) {
    const Bytes data = dice.Roll(length);
    const Bytes text = OpenSslBase64(data);
    // Random cuts split groups of three bytes or four characters between updates, so the coder has
    // to carry the incomplete part over.
    ASSERT_EQ(Recode(ctEncodeUpdate, ctEncodeFinal, dice.Cut(data)), Gives(text));
    ASSERT_EQ(Recode(ctDecodeUpdate, ctDecodeFinal, dice.Cut(text)), Gives(data));
  }
}

TEST(PrintableCoding, SkipsWhiteSpaceAndRefusesMalformedText) {
  // In order: white space within and around the text, a character outside the alphabet, data after
  // the padding, a lone character whose six bits cannot make a byte, and text that stops inside a
  // group.
  const std::pair<std::string_view, Outcome> cases[] = {
      {" Zm9v\r\n\tYmE=\n", Gives(Text("fooba"))},
      {"Zm9v*", {kBadInput}},
      {"Zm8=Zm9v", {kBadInput}},
      {"Z===", {kBadInput}},
      {"Zm9vYm", {kBadInputLength}},
  };
  for (const auto& [text, outcome] : cases) {
    EXPECT_EQ(Recode(ctDecodeUpdate, ctDecodeFinal, {AsBytes(text)}), outcome) << text;
  }
}

TEST(PrintableCoding, TellsHowMuchRoomItNeeds) {
  const auto coder = MakeAlgorithm(ctInfoPrintable);
  Bytes out(5);
  ASSERT_EQ(ctEncodeInit(coder.get()), kOk);
  // Six bytes become two groups of four characters, so 8 are needed and 5 are available.
  EXPECT_EQ(ctEncodeUpdate(coder.get(), out, Text("foobar")), (CtOutput{kOutputTooSmall, 8}));
  ASSERT_EQ(ctDecodeInit(coder.get()), kOk);
  // Nine characters hold two complete groups, which give 6 bytes. The ninth waits for the rest of
  // its group and is not counted.
  EXPECT_EQ(ctDecodeUpdate(coder.get(), out, Text("Zm9vYmFyZ")), (CtOutput{kOutputTooSmall, 6}));
}

Bytes Draw(const std::unique_ptr<CT_ALGORITHM>& generator, size_t count) {
  Bytes bytes(count);
  EXPECT_EQ(ctGenerateRandomBytes(generator.get(), bytes), kOk);
  return bytes;
}

TEST(Generator, GivesThePublishedSequence) {
  const auto generator =
      MakeGenerator(RandomParameters{.seed_key = Hex("bd029bbe7f51960bcf9edb2b61f06f0feb5a38b6")});
  EXPECT_EQ(Draw(generator, 20), Hex("2070b3223dba372fde1c0ffc7b2e3b498b260614"));
  // The second draw continues from the state left by the first, so both values together also check
  // how the generator moves on.
  EXPECT_EQ(Draw(generator, 20), Hex("3c6c18bacb0f6c55babb13788e20d737a3275116"));
}

TEST(Generator, StartsFromTheDigestOfItsSeedAndKeepsItWhenSeededAgain) {
  const auto keyed = [](const Bytes& seed) {
    return MakeGenerator(RandomParameters{.seed_key = OpenSslDigest(EVP_sha1(), seed)});
  };
  const auto generator = MakeGenerator();
  ASSERT_EQ(ctRandomUpdate(generator.get(), Text("se")), kOk);
  ASSERT_EQ(ctRandomUpdate(generator.get(), Text("ed")), kOk);
  // Drawing no bytes still ends the first seeding. The later seed is then hashed together with the
  // existing key instead of being joined to "seed".
  EXPECT_EQ(Draw(generator, 0), Bytes());
  ASSERT_EQ(ctRandomUpdate(generator.get(), Text("more")), kOk);
  // The expected key is SHA-1 of the digest of "seed" followed by "more". Drawing 45 bytes covers
  // two 20-byte digests and part of a third.
  EXPECT_EQ(Draw(generator, 45), Draw(keyed(OpenSslDigest(EVP_sha1(), Text("seed")) + Text("more")), 45));
}

TEST(Generator, StaysWithinItsModulusAndChecksItsParameters) {
  // Numbers below 4 are drawn, and zero is left out. Each fills the two bytes requested with a
  // leading zero byte, as in 0001.
  const auto generator = MakeGenerator(RandomParameters{.modulus = Hex("04")});
  std::vector<Bytes> seen;
  // Forty draws make it very unlikely that one of the three values is missing. Sorting and
  // removing duplicates then leaves the set of values seen.
  for (int i = 0; i < 40; ++i) seen.push_back(Draw(generator, 2));
  std::ranges::sort(seen);
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen, (std::vector{Hex("0001"), Hex("0002"), Hex("0003")}));

  Bytes out(2);
  // Below a modulus of one there is only zero, which is not a permitted result, so the draw has to
  // fail.
  EXPECT_EQ(ctGenerateRandomBytes(MakeGenerator(RandomParameters{.modulus = Hex("01")}).get(), out), kFailed);
  // A seed key of 20 bytes is accepted in the tests above. One byte less is refused, and so are 65
  // bytes.
  for (const size_t length : {19, 65}) {
    EXPECT_EQ(ctSetAlgorithmInfo(ctCreateAlgorithm().get(), ctInfoFIPS186Random,
                                 RandomParameters{{}, Bytes(length)}),
              kBadInfo);
  }
}

TEST(DigestCounter, HashesACounterThatStartsAtTheSeedsDigest) {
  Bytes out(20);
  GenerateByDigestCounter(Text("abc"), out);
  // The first input is the MD5 digest of "abc" and the second is the same number plus one, so its
  // last byte goes from 72 to 73. The two 16-byte digests are cut to 20 bytes: all of the first
  // and four bytes of the second.
  Bytes expected = OpenSslDigest(EVP_md5(), Hex("900150983cd24fb0d6963f7d28e17f72")) +
                   OpenSslDigest(EVP_md5(), Hex("900150983cd24fb0d6963f7d28e17f73"));
  expected.resize(out.size());
  EXPECT_EQ(out, expected);
}

// Passes each share as a piece of its own, since the boundaries between pieces separate the
// shares. Output written before a failure is cleared, so a failed outcome holds nothing but its
// error.
Outcome Join(const std::vector<Bytes>& shares, uint32_t needed) {
  Outcome outcome = Cipher(kDecrypt, ctInfoSecretSharing, ShareCount{needed}, nullptr)
                        .RunPieces({shares.begin(), shares.end()});
  if (ctFailed(outcome.error)) outcome.bytes.clear();
  return outcome;
}

TEST(SecretSharing, AnyThreeOfFourSharesGiveTheSecret) {
  const Bytes secret = Text("treasure");
  // Each piece yields one share, so the same secret is passed four times to get four shares. Any
  // three of them are to be enough.
  const Outcome split = Cipher(kEncrypt, ctInfoSecretSharing, ShareCount{3}, nullptr)
                            .RunPieces({secret, secret, secret, secret});
  ASSERT_EQ(split.error, kOk);
  // A share is as long as the secret plus one byte that tells the shares apart, here 9 bytes for
  // 8.
  ASSERT_EQ(split.bytes.size(), 4 * (secret.size() + 1));
  std::vector<Bytes> shares;
  for (ByteSpan rest = split.bytes; !rest.empty();) {
    shares.push_back(Copy(TakeFront(rest, secret.size() + 1)));
  }

  EXPECT_EQ(Join({shares[0], shares[1], shares[2]}, 3), Gives(secret));
  EXPECT_EQ(Join({shares[3], shares[0], shares[2]}, 3), Gives(secret));
  // Two shares do not determine a polynomial made for three, so claiming that two are enough must
  // not reveal the secret.
  EXPECT_NE(Join({shares[0], shares[1]}, 2), Gives(secret));
  EXPECT_EQ(Join({shares[0], shares[1]}, 3).error, kTooFewSharesCollected);
  // A repeated share adds no new point, so it is refused instead of being counted as the third.
  EXPECT_EQ(Join({shares[0], shares[1], shares[0]}, 3).error, kBadInput);
  EXPECT_EQ(Join({shares[0], secret}, 3).error, kBadInputLength);
}

// The last byte of a share is x and the byte before it is f(x). So f(1) = 42 ^ 80 = C2 and f(2) =
// 42 ^ 1D = 5F, and joining the two gives f(0) = 42.
TEST(SecretSharing, ComputesInTheFieldOf0x11D) {
  // f(x) = 0x42 + 0x80 x, and 0x80 * 2 = 0x1D.
  EXPECT_EQ(Join({Hex("C2 01"), Hex("5F 02")}, 2), Gives(Hex("42")));
}

TEST(SecretSharing, RefusesAnIncompleteOrChangingSplit) {
  const Bytes secret = Text("one");
  const Bytes other = Text("two");
  const auto split = [](const std::vector<ByteSpan>& secrets) {
    return Cipher(kEncrypt, ctInfoSecretSharing, ShareCount{2}, nullptr).RunPieces(secrets).error;
  };
  // At least as many shares must be made as are needed to join them, and one is fewer than two.
  EXPECT_EQ(split({secret}), kWrongShareCount);
  // All pieces must repeat the same secret, because the shares have to lie on the same
  // polynomials.
  EXPECT_EQ(split({secret, other}), kBadInput);
  // x is a single byte and zero would give the secret itself, so at most 255 shares can exist.
  EXPECT_EQ(split(std::vector<ByteSpan>(256, secret)), kWrongShareCount);
  // With a threshold of one, each share would be the secret itself, so the parameter is refused at
  // once.
  EXPECT_EQ(ctSetAlgorithmInfo(ctCreateAlgorithm().get(), ctInfoSecretSharing, ShareCount{1}), kBadInfo);
}

}  // namespace
}  // namespace zentor::crypto_test

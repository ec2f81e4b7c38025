// The toolkit beside OpenSSL, whose processor extensions are masked. `ratio` is our time over theirs.
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "bench/targets.h"
#include "engine/crypto/cipher/algorithms.h"
#include "engine/crypto/digest/digest.h"
#include "engine/crypto/rsa/rsa.h"

namespace zentor {
namespace {

using Bytes = std::vector<uint8_t>;
using Work = std::function<bool()>;
// The deleter is a plain function pointer with no default, so each use must pass the matching
// OpenSSL free function along with the pointer.
template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

// 1 MiB, 1,048,576 bytes, large enough that creating the algorithm and key objects inside the
// timed work hardly counts.
constexpr size_t kMessageSize = 1 << 20;
constexpr double kSlowestRatio = 2.5;

// Processor time rather than elapsed time, so waiting while other processes run is not charged to
// either side. A failed operation still yields its time, after the benchmark has been marked as
// failed.
double ProcessorSecondsFor(benchmark::State& state, const Work& work) {
  const std::clock_t start = std::clock();
  if (!work()) FailBenchmark(state, "an operation failed");
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// Both leave their results in the given buffers, which must then agree. Gives the ratio.
double Compare(benchmark::State& state, const Work& ours, const Work& theirs, const Bytes& our_result,
               const Bytes& their_result) {
  // Both sides run in turn within each iteration and their times are summed, so a slow spell of
  // the machine tends to hit both.
  double our_time = 0;
  double their_time = 0;
  for ([[maybe_unused]] auto iteration : state) {
    our_time += ProcessorSecondsFor(state, ours);
    their_time += ProcessorSecondsFor(state, theirs);
  }
  // Checked once after the loop, on what the last iteration left in the buffers. The buffers are
  // compared whole, including any bytes that neither side wrote.
  if (our_result != their_result) FailBenchmark(state, "the results differ");
  // kAvgIterations divides the sum by the number of iterations, giving milliseconds for one
  // operation. The ratio is taken from the two sums and needs no such division.
  state.counters["ours_ms"] = {1000 * our_time, benchmark::Counter::kAvgIterations};
  state.counters["openssl_ms"] = {1000 * their_time, benchmark::Counter::kAvgIterations};
  state.counters["ratio"] = our_time / their_time;
  return our_time / their_time;
}

void Sha256(benchmark::State& state) {
  const Bytes message(kMessageSize, 'm');
  Bytes ours(32), theirs(32);
  // The chain stops at the first call that fails, and the order matters: the digest is chosen
  // before it is started, fed and finished. The object is made anew for each run, since a finished
  // digest is not carried over.
  const auto digest_ours = [&] {
    const auto sha = ctCreateAlgorithm();
    return !ctFailed(ctSetAlgorithmInfo(sha.get(), ctInfoSHA256)) &&
           !ctFailed(ctDigestInit(sha.get(), nullptr, ctDigestChooser)) &&
           !ctFailed(ctDigestUpdate(sha.get(), message)) && !ctFailed(ctDigestFinal(sha.get(), ours).status);
  };
  const auto digest_theirs = [&] {
    return EVP_Digest(message.data(), message.size(), theirs.data(), nullptr, EVP_sha256(), nullptr) == 1;
  };
  ExpectAtMost("SHA-256, over OpenSSL", Compare(state, digest_ours, digest_theirs, ours, theirs),
               kSlowestRatio);
}
BENCHMARK(Sha256)->Unit(benchmark::kMillisecond);

// Without the final step, which deals only with the padding.
void AesCbc(benchmark::State& state, CipherDirection direction) {
  const bool encrypts = direction == CipherDirection::kEncrypt;
  // The odd byte past 65,536 whole blocks matters when decrypting: with padding on, OpenSSL holds
  // back the last whole block if the input ends on a block boundary. With one byte left over it
  // writes all 1,048,576 bytes in both directions, and only that byte stays pending.
  const Bytes message(kMessageSize + 1, 'm'), key(16, 'k'), iv(16, 'i');
  // Both start zeroed and have room for one block more than the input, so the unwritten tails
  // compare equal.
  Bytes ours(message.size() + 16), theirs(ours.size());
  const auto run_ours = [&] {
    const auto aes = ctCreateAlgorithm();
    const auto key_object = ctCreateKey();
    return !ctFailed(ctSetAlgorithmInfo(aes.get(), ctInfoAESCBCPad, iv)) &&
           !ctFailed(ctSetKeyInfo(key_object.get(), ctKeyInfoItem, key)) &&
           !ctFailed(encrypts ? ctEncryptInit(aes.get(), key_object.get(), ctEncryptChooser)
                              : ctDecryptInit(aes.get(), key_object.get(), ctDecryptChooser)) &&
           !ctFailed(
               (encrypts ? ctEncryptUpdate : ctDecryptUpdate)(aes.get(), ours, message, nullptr, {}).status);
  };
  // The message is not real ciphertext when decrypting, which does no harm here because the
  // padding is never examined.
  const auto run_theirs = [&] {
    const Owned<EVP_CIPHER_CTX> aes(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    return EVP_CipherInit_ex(aes.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypts) == 1 &&
           EVP_CipherUpdate(aes.get(), theirs.data(), &length, message.data(),
                            static_cast<int>(message.size())) == 1;
  };
  ExpectAtMost(direction == CipherDirection::kEncrypt ? "AES-CBC encryption, over OpenSSL"
                                                      : "AES-CBC decryption, over OpenSSL",
               Compare(state, run_ours, run_theirs, ours, theirs), kSlowestRatio);
}
BENCHMARK_CAPTURE(AesCbc, encrypt, CipherDirection::kEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AesCbc, decrypt, CipherDirection::kDecrypt)->Unit(benchmark::kMillisecond);

// The first i2d call, given no buffer, returns only the length. The second writes and moves its
// pointer past the end, so it is handed a copy of the pointer and not the vector's own.
Bytes EncodePrivateKey(const EVP_PKEY* key) {
  const Owned<PKCS8_PRIV_KEY_INFO> info(EVP_PKEY2PKCS8(key), PKCS8_PRIV_KEY_INFO_free);
  Bytes encoded(i2d_PKCS8_PRIV_KEY_INFO(info.get(), nullptr));
  uint8_t* end = encoded.data();
  i2d_PKCS8_PRIV_KEY_INFO(info.get(), &end);
  return encoded;
}

// The bare operation on one block; the private one is blinded on both sides.
void Rsa2048(benchmark::State& state, const CT_INFO_RECORD& type) {
  // Tells the two cases apart by address, so the record must arrive by reference; a copy of
  // ctInfoRSAPublic would be taken for the private case.
  const bool is_public = &type == &ctInfoRSAPublic;
  // Static, so the costly key generation happens once and both captures, and every repeated call
  // of them, use the same key.
  static const Owned<EVP_PKEY> key(EVP_RSA_gen(2048), EVP_PKEY_free);
  const Owned<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new(key.get(), nullptr), EVP_PKEY_CTX_free);
  const auto rsa = ctCreateAlgorithm();
  const auto key_object = ctCreateKey();
  // For OpenSSL the private operation is a decryption, while ours goes through ctEncryptInit in
  // both cases and the algorithm type decides which half of the key is used. Without padding there
  // are no random bytes in the result, so the two sides can be compared. All of this is done
  // before the timing starts.
  if ((is_public ? EVP_PKEY_encrypt_init : EVP_PKEY_decrypt_init)(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING) != 1 ||
      ctFailed(ctSetKeyInfo(key_object.get(), ctKeyInfoRSAPrivateBER, EncodePrivateKey(key.get()))) ||
      ctFailed(ctSetAlgorithmInfo(rsa.get(), type)) ||
      ctFailed(ctEncryptInit(rsa.get(), key_object.get(), ctEncryptChooser))) {
    return FailBenchmark(state, "the key was refused");
  }

  // 256 bytes are the 2,048 bits of the modulus. An unpadded block must be a smaller number than
  // the modulus: 'm' is 0x6d, whose top bit is clear, while the modulus has its top bit set.
  const Bytes block(256, 'm');
  Bytes ours(block.size()), theirs(block.size());
  const auto run_ours = [&] { return !ctFailed(ctEncryptUpdate(rsa.get(), ours, block).status); };
  const auto run_theirs = [&] {
    // OpenSSL reads the buffer's size from here and writes the result's length back, so it is set
    // again for each call.
    size_t length = theirs.size();
    return (is_public ? EVP_PKEY_encrypt : EVP_PKEY_decrypt)(context.get(), theirs.data(), &length,
                                                             block.data(), block.size()) == 1;
  };
  // The ratio is only reported, with no limit set on it.
  Compare(state, run_ours, run_theirs, ours, theirs);
}
BENCHMARK_CAPTURE(Rsa2048, public, ctInfoRSAPublic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rsa2048, private, ctInfoRSAPrivate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  // OpenSSL reads its mask when it is loaded, so the program starts itself again with the mask set.
  constexpr const char* kMask = "OPENSSL_ia32cap";
  // The first run finds no mask, sets it and replaces itself with the same arguments. The second
  // finds it and goes on to the benchmarks; without this test the program would restart for ever.
  // A mask the caller has already set is kept.
  if (std::getenv(kMask) == nullptr) {
    setenv(kMask, "0:0", 1);
    execv("/proc/self/exe", argv);
    // Reached only if execv fails, since on success it does not return.
    return EXIT_FAILURE;
  }
  return zentor::RunBenchmarks(argc, argv);
}

/*
 * Checks, stores and converts the OAEP parameters of an algorithm object. Whatever form they
 * arrive in, they end in SetOaepParameters, which keeps each choice as its name and registers the
 * result; the encoders find that registered value and turn the names back into object identifiers.
 * The AlgorithmIdentifier routines wrap the parameter routines with one more layer of BER. As
 * kChoices has one value for each choice, only the label can vary.
 */
#include "engine/crypto/rsa/oaep_parameters.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/crypto/ber/ber_handlers.h"
#include "engine/crypto/ber/ber_structure.h"
#include "engine/crypto/rsa/rsa.h"
#include "engine/crypto/toolkit/hex.h"

namespace zentor {
namespace {

constexpr CT_ITEM kRsaesOaep = "2A864886F70D010107"_hex;   // 1.2.840.113549.1.1.7
constexpr CT_ITEM kMgf1 = "2A864886F70D010108"_hex;        // 1.2.840.113549.1.1.8
constexpr CT_ITEM kPSpecified = "2A864886F70D010109"_hex;  // 1.2.840.113549.1.1.9
constexpr CT_ITEM kSha1 = "2B0E03021A"_hex;                // 1.3.14.3.2.26

// The one value that each choice may have.
struct Choice {
  CT_ITEM OaepParameters::*member;
  std::string_view name;
  CT_ITEM identifier;
};

constexpr auto kChoices = std::to_array<Choice>({
    {&OaepParameters::hash, "sha1", kSha1},
    {&OaepParameters::mask_function, "mgf1", kMgf1},
    {&OaepParameters::mask_hash, "sha1", kSha1},
    {&OaepParameters::label_source, "specifiedParameters", kPSpecified},
});

struct RsaesOaepParams {
  OaepParameters chosen;
  // One field serves the NULL of both hash identifiers, since rows of either kind give the number
  // 2.
  CT_ITEM hash_parameters = kBerNoContent;

  std::vector<BerField> Fields() {
    return {{},
            &chosen.hash,
            &hash_parameters,
            &chosen.mask_function,
            &chosen.mask_hash,
            &chosen.label_source,
            &chosen.label};
  }
  // The last number in a row is an index into Fields(). Entry 0 is empty and stands for the rows
  // that only open or close a structure.
  static constexpr auto kRows = std::to_array<CT_BER_TEMPLATE_ROW>({
      {kBerSequence},
      {kBerContextTag + 0},
      {kBerSequence},
      {kBerObjectId | CT_BER_OPTIONAL, kAsItem, 1},
      {kBerNull | CT_BER_OPTIONAL, kAsItem, 2},
      {CT_BER_END},
      {kBerContextTag + 1},
      {kBerSequence},
      {kBerObjectId | CT_BER_OPTIONAL, kAsItem, 3},
      {kBerSequence},
      {kBerObjectId | CT_BER_OPTIONAL, kAsItem, 4},
      {kBerNull | CT_BER_OPTIONAL, kAsItem, 2},
      {CT_BER_END},
      {CT_BER_END},
      {kBerContextTag + 2},
      {kBerSequence},
      {kBerObjectId, kAsItem, 5},
      {kBerOctetString | CT_BER_OPTIONAL, kAsItem, 6},
      {CT_BER_END},
      {CT_BER_END},
  });
};

struct AlgorithmIdentifier {
  CT_ITEM algorithm;
  CT_ITEM parameters;

  std::vector<BerField> Fields() { return {{}, &algorithm, &parameters}; }
  static constexpr auto kRows = std::to_array<CT_BER_TEMPLATE_ROW>({
      {kBerSequence},
      {kBerObjectId, kAsItem, 1},
      {CT_BER_ANY, {}, 2},
      {CT_BER_END},
  });
};

}  // namespace

CtError SetOaepParameters(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue& value) {
  std::optional<OaepParameters> parameters = ValueOrDefault<OaepParameters>(value);
  if (!parameters) return CtError::kBadInfo;
  for (const Choice& choice : kChoices) {
    CT_ITEM& given = (*parameters).*choice.member;
    // A choice may be empty, which means the default, or be given as its name or its identifier.
    // Anything else is refused before the object is touched.
    if (!given.empty() && AsText(given) != choice.name && !ctItemEqual(given, choice.identifier)) {
      return CtError::kBadInfo;
    }
    // The names are literals that outlive every object, so only the label has to be copied into
    // the object's own memory.
    given = AsBytes(choice.name);
  }
  if (const CtError error = ctObjAllocCopy(object, parameters->label); ctFailed(error)) return error;
  object.Register(record, *parameters);
  return CtError::kOk;
}

CtError ctOaepParamsFromBer(const CT_INFO_RECORD& record, CT_ALGORITHM& object, ByteSpan encoding) {
  RsaesOaepParams decoded;
  if (const CtError error = DecodeStructure(encoding, decoded); ctFailed(error)) return error;
  for (const Choice& choice : kChoices) {
    const CT_ITEM given = decoded.chosen.*choice.member;
    // A null pointer marks a choice that was not in the encoding and gets the default. The
    // identifier is compared here because SetOaepParameters would also accept bytes that spell the
    // name.
    if (given.data() != nullptr && !ctItemEqual(given, choice.identifier)) return CtError::kBadInfo;
  }
  return SetOaepParameters(record, object, decoded.chosen);
}

CtError ctOaepParamsToBer(const CT_ALGORITHM& object, SecureBytes& encoding) {
  // The private info is looked up first, so it is the one encoded if both are registered.
  const InfoValue* info = object.Find(ctInfoRSAOAEPPrivate);
  if (info == nullptr) info = object.Find(ctInfoRSAOAEPPublic);
  if (info == nullptr) return CtError::kWrongAlgorithmInfo;
  RsaesOaepParams params{std::get<OaepParameters>(*info)};
  for (const Choice& choice : kChoices) params.chosen.*choice.member = choice.identifier;
  // An empty label is still written out, as an octet string without content.
  if (params.chosen.label.empty()) params.chosen.label = kBerNoContent;
  return EncodeStructure(params, encoding);
}

CtError ctOaepAlgIdFromBer(const CT_INFO_RECORD&, CT_ALGORITHM& object, const InfoValue& value) {
  AlgorithmIdentifier identifier;
  if (const CtError error = DecodeInfoValue(value, identifier); ctFailed(error)) return error;
  if (!ctItemEqual(identifier.algorithm, kRsaesOaep)) return CtError::kWrongAlgorithmInfo;
  // The parameters are registered under the private OAEP info, not under the record that was
  // passed in.
  return ctOaepParamsFromBer(ctInfoRSAOAEPPrivate, object, identifier.parameters);
}

CtError ctOaepAlgIdToBer(CT_ALGORITHM& object, InfoValue& value) {
  SecureBytes parameters;
  if (const CtError error = ctOaepParamsToBer(object, parameters); ctFailed(error)) return error;
  // `parameters` is only viewed by the identifier, so it has to live until the encoding is done.
  return EncodeInfoValue(AlgorithmIdentifier{kRsaesOaep, parameters}, object, value);
}

}  // namespace zentor

#include "engine/directory/profiles/ol_sign_on_info.h"

#include "engine/directory/stored_elements.h"

namespace zentor {
namespace {

using enum OETagID;

// The tags do not follow the order of the entries: kMax has 3 and kMin has 2. A new element needs
// a number not yet used here, such as 11.
constexpr StoredElement kLayout[] = {
    {1, kSignOnRealm, StoredAs::kText},
    {10, kClientUidReq},
    {3, kMax},
    {2, kMin},
    {4, kCharType},
    {5, kCaseSen},
    {6, kSpecial},
    {7, kSpaces},
    {8, kPinCh},
    {9, kChgPinFirst},
};

}  // namespace

bool OlSignOnInfo::SaveToTagBuff(TagBuff& body) {
  return SaveElements(body, *this, kLayout);
}

void OlSignOnInfo::RestoreFromTagBuff(TagBuff& body) {
  RestoreElements(body, *this, kLayout);
}

// Sets each of the ten elements in kLayout.
void OlSignOnInfo::InitAsTemp() {
  SetSignOnRealm(kTempRealm);
  SetClientUIdRequired(false);
  SetMinLength(1);
  SetMaxLength(10);
  SetCharacterType(OECharacterType::kAlphaOrNumeric);
  SetCaseSensitive(true);
  SetSpecialAllowed(false);
  SetSpacesAllowed(false);
  SetPinChange(false);
  SetChangePinFirst(false);
}

}  // namespace zentor

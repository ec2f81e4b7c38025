#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/eb_status.h"
#include "platform/ofx/objects/oe_branding.h"

namespace zentor {

class TagBuff;

// The marketing features that the banks of one tier may show, in the form that can be stored.
class OlTierDef : public OEVarnTierDef {
 public:
  virtual void RestoreFromTagBuff(TagBuff& body);
  [[nodiscard]] virtual bool SaveToTagBuff(TagBuff& body) const;
};

// The tier definitions from the branding server, loaded on first use.
class OlTierDefList {
 public:
  static OlTierDefList& TheOlTierDefList();
  // Releases the list. The next use loads it again.
  static void Delete();

  // Null when there is none.
  const OlTierDef* FindTierDef(std::string_view code, OEVarnTierType type, OEVarnDistMethod method) const;

  // Takes the response's definitions in place of those with the same code, type and method, and stores all.
  [[nodiscard]] EBStatus ProcessTierResponse(const OEVarnMktTierRs& response, const OEDateTime& today);
  // Stores the list as refreshed today.
  [[nodiscard]] EBStatus WriteToZEB(const OEDateTime& today);

  // When the server last changed the definitions, and when we last asked. Invalid before the first time.
  const OEDateTime& GetTierDTUpdate() const { return m_tier_update; }
  const OEDateTime& GetRefreshDate() const { return m_refreshed; }

 private:
  void Load();

  std::vector<std::unique_ptr<OlTierDef>> m_definitions;
  OEDateTime m_tier_update;
  OEDateTime m_refreshed;
};

}  // namespace zentor

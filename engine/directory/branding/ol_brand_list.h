#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/directory/branding/ol_brand_info.h"

namespace zentor {

// The branding records of a data file, which the list owns.
class OlBrandListInterface {
 public:
  virtual ~OlBrandListInterface() = default;

  virtual int GetNumBrands() const = 0;
  // Null for an unknown bank, or outside the list.
  virtual OlBrandInfo* GetBrandInfo(BID bid) const = 0;
  virtual OlBrandInfo* GetBrandInfo(int index) const = 0;

  // kNoBID and -1 when there is none. Names are compared exactly.
  virtual BID MapBrandNameToBID(std::string_view name) const = 0;
  virtual int GetIndexForBID(BID bid) const = 0;
  virtual int GetIndexForBrandName(std::string_view name) const = 0;

  // Adds the stored records.
  virtual void Load() = 0;
  // Destroys every record and loads them again.
  virtual void Refresh() = 0;
  // Fills an empty list from the host's start-up branding file, if it has one.
  virtual void LoadFromFileIfEmpty() = 0;

  // Gives the record as the list holds it, or null when it is dropped because its bank has one already.
  virtual OlBrandInfo* AddBrandInfo(std::unique_ptr<OlBrandInfo> brand) = 0;
  // Writes every changed record and stops at the first failure.
  [[nodiscard]] virtual bool SaveAllDirty() = 0;
  // Adds and stores a stand-in for a bank that has no branding.
  virtual void CreateTempBrandInfo(BID bid) = 0;
  // Whether the bank of every account has usable branding and a usable profile.
  virtual bool CheckAllBrandProf() const = 0;
  // Deletes the bank's stored record. It stays in the list until the next Refresh.
  [[nodiscard]] virtual bool DeleteBrand(BID bid) = 0;

 protected:
  virtual void LoadFromDB() = 0;
  virtual void LoadFromFile() = 0;
  virtual void ClearCache() = 0;
};

// The process's brand list, loaded on first use.
class OlBrandList : public OlBrandListInterface {
 public:
  static OlBrandList& TheOlBrandList();
  // Releases the list without saving it. The next use loads it again.
  static void Delete();

  // The details of the bank's record. Null when there are none.
  OlBrandDetails* GetBrandDetails(BID bid) const;

  int GetNumBrands() const override { return static_cast<int>(m_brands.size()); }
  OlBrandInfo* GetBrandInfo(BID bid) const override;
  OlBrandInfo* GetBrandInfo(int index) const override;
  BID MapBrandNameToBID(std::string_view name) const override;
  int GetIndexForBID(BID bid) const override;
  int GetIndexForBrandName(std::string_view name) const override;
  void Load() override;
  void Refresh() override;
  void LoadFromFileIfEmpty() override;
  OlBrandInfo* AddBrandInfo(std::unique_ptr<OlBrandInfo> brand) override;
  [[nodiscard]] bool SaveAllDirty() override;
  void CreateTempBrandInfo(BID bid) override;
  bool CheckAllBrandProf() const override;
  [[nodiscard]] bool DeleteBrand(BID bid) override;

 protected:
  void LoadFromDB() override;
  void LoadFromFile() override;
  void ClearCache() override;

 private:
  std::vector<std::unique_ptr<OlBrandInfo>> m_brands;
};

}  // namespace zentor

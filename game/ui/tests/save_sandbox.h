// A fresh save file in a temporary data folder for screen tests that read the saved level, the
// mission progress or the inventory. Make it after the test's HeadlessRunner: the inventory
// hooks the running world's quit event.
#pragma once

#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace Velmora::Testing {

class SaveSandbox {
 public:
  SaveSandbox() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    _folder = std::filesystem::temp_directory_path() /
              ("velmora-ui-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
    std::filesystem::remove_all(_folder);
    engine::SetDataFolder(_folder);
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
    SaveData::Initialize();
    Main::InventoryManager::Initialize();
  }
  ~SaveSandbox() {
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }
  SaveSandbox(const SaveSandbox&) = delete;
  SaveSandbox& operator=(const SaveSandbox&) = delete;

 private:
  std::filesystem::path _folder;
};

}  // namespace Velmora::Testing

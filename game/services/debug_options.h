// The testers' options: change the level, reload the scene, start over with no save data, and
// add coins, stars and power-ups. One instance is registered with the options panel after the
// first scene has loaded; the panel itself is only shown in development builds.
#pragma once

#include "engine/rx/subject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DebugOptions {
 public:
  static constexpr const char* GameCategory = "Game";
  static constexpr const char* HomeCategory = "Home";

  using PropertyChangedHandler = std::function<void(DebugOptions& sender, const std::string& propertyName)>;

  // The registered instance; null before start-up registered one.
  static DebugOptions* Current();

  void AddPropertyChangedListener(PropertyChangedHandler handler) { _propertyChanged.push_back(std::move(handler)); }
  engine::Observable<std::string> PropertyChangedAsObservable() const { return _notification.AsObservable(); }

  // The saved level; setting it also records the level before it as completed.
  int Level() const;
  void SetLevel(int value);
  void ReloadScene();
  // Clears the save data (files, preferences, cached store) before the reloaded scene starts.
  void ResetSaveData();
  void AddCoin100();
  void AddSearch();
  void AddUndo();
  void AddStar10();

  // Creates Current and registers its options with the panel.
  static void OnStartup();
  static void RegisterInitializer();

 protected:
  void OnPropertyChanged(const std::string& propertyName);

 private:
  static std::unique_ptr<DebugOptions>& Instance();

  std::vector<PropertyChangedHandler> _propertyChanged;
  engine::Subject<std::string> _notification;
};

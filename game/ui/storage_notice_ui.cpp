/*
 * Shows and hides the storage notice as the storage status changes. Awake takes over the current
 * state and subscribes; from then on Apply puts up each new notice, and Update takes down those
 * with a time limit. The two share _hideAt, where a negative value means that no hiding is due.
 */
#include "game/ui/storage_notice_ui.h"

#include "engine/core/world.h"

#include <stdexcept>

namespace Velmora::Main {

using OstrelKit::Common::StorageNotice;
using OstrelKit::Common::StorageStatus;

void StorageNoticeUI::Awake() {
  if (!_panel || !_label) throw std::logic_error("StorageNoticeUI: _panel and _label must be set");
  // A notice that was up when this screen was built stays up; a "saved again" from before isn't news.
  const StorageNotice current = StorageStatus::Current();
  _panel->SetActive(current.failing);
  if (current.failing) _label->SetText(current.message);
  Own(StorageStatus::OnChanged().Subscribe([this](const StorageNotice& notice) { Apply(notice); }));
}

void StorageNoticeUI::Apply(const StorageNotice& notice) {
  if (!_panel || !_label) return;
  _label->SetText(notice.message);
  _panel->SetActive(true);
  // A failing notice stays up and also cancels a running countdown. A good one shown at 10.0 s
  // goes at the first update from 12.5 s on, in unscaled time, so slowing or stopping game time
  // does not hold it up.
  _hideAt = notice.failing ? -1 : GetWorld().UnscaledTime() + SavedAgainSeconds;
}

void StorageNoticeUI::Update() {
  if (_hideAt >= 0 && GetWorld().UnscaledTime() >= _hideAt) {
    _hideAt = -1;
    if (_panel) _panel->SetActive(false);
  }
}

bool StorageNoticeUI::IsShown() const { return _panel && _panel->ActiveInHierarchy(); }

std::string StorageNoticeUI::Text() const { return _label ? _label->GetText() : std::string(); }

}  // namespace Velmora::Main

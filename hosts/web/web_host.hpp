// The host in a web page. The page has one thread, shared by the game and the browser: every
// sleep of the game hands the thread back to the browser (the program is built with Asyncify)
// until its time is up or a page event comes. Key and close events wait in the page's queue and
// enter the console when the game wakes, so nothing calls into the game while it sleeps; the
// refresh the console owes is shown from inside its sleeps, at most once a refresh period. What is
// shown is also told in words, by the narrator of the reader mode, into the page's live region.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "console/host.hpp"
#include "console/key_translation.hpp"
#include "console/narrator.hpp"
#include "host_kit/host_loop_step.hpp"
#include "hosts/web/canvas_presenter.hpp"
#include "hosts/web/dom_keyboard.hpp"
#include "hosts/web/narration_log.hpp"

namespace ravenmoor {

class WebHost : public Host {
 public:
  // Shows its pictures through the page's one presenter, which outlives the run.
  explicit WebHost(CanvasPresenter& presenter);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // The console that takes this page's keys and refreshes; before the game runs.
  void attach(Console& console);
  // A replay has no key waits: its refreshes are told as they come, as whole screens.
  void tellRefreshesAsTheyCome() { refreshesTold_ = true; }

  double steadyMs() override;
  std::int64_t timeOfDayMsAtStart() override { return timeOfDayMsAtStart_; }
  void sleepMs(int durationMs) override;
  void sleepUntilWoken() override;
  void wake() override { wakePending_ = true; }
  // Sleeps look for an owed refresh themselves.
  void refreshWanted() override {}
  void keyWaitBegan() override { keyWaitBegan_ = true; }
  void showPicture(const Picture& picture) override;

  // A page event, taken from the page's queue while the game is awake.
  void pageKeyEvent(const DomKeyEvent& event);
  void pageCloseRequest();

  // After the game: shows the picture it left, then the end of the game under it.
  void showFinalPicture(const Picture& picture);

 private:
  // Until untilMs on the steady counter, or until woken when there is no end.
  void sleepUntil(std::optional<double> untilMs);
  void showRefresh(const Picture& picture);
  void tell(const std::string& narration);

  const double startMs_;
  const std::int64_t timeOfDayMsAtStart_;
  Console* console_ = nullptr;
  std::optional<KeyTranslator> translator_;
  std::optional<HostLoopStep> step_;
  CanvasPresenter& presenter_;
  Narrator narrator_{kPageNarration};
  NarrationLog log_;
  bool refreshesTold_ = false;
  bool keyWaitBegan_ = false;
  bool atPrompt_ = false;  // the picture shown last has the command line's cursor
  bool wakePending_ = false;
};

}  // namespace ravenmoor

// The page's mirror of the screen for screen readers: the transcript's lines
// go to the page's live region (web/site/zentar-a11y.js), and the page reads
// the console's text and the graphics screen's words when they change.
#pragma once

namespace dos {

// Sends the run's transcript to the page (the canvas front end calls it when
// a run starts).
void start_page_words();

}  // namespace dos

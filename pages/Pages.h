#pragma once

// Registers the pages of every pages folder (its registration function, RegisterSystemPages, ...);
// run before the main window creates a page.
void RegisterConfigurationPages();

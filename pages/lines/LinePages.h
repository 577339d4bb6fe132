#pragma once

// Registers the page classes of this folder with the main window's page registry.
void RegisterLinePages();

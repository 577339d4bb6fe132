#pragma once

// Registers the refresh that the extended options run on each kind of open page.
void RegisterOptionRefreshes();

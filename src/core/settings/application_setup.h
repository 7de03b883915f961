#pragma once

struct Settings;

/// Names the application and fixes its locale. The client and orvanto-cli share one name, so
/// they share the settings file, the store and the vault entries. After the application object.
void setUpApplication();

/// Trusts the settings' extra CA file and makes them the process's settings. Throws OrvantoError
/// when the CA file is unreadable.
void useSettings(const Settings &settings);

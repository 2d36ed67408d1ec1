// The library that owns a shared precompiled header (korvane_std_pch,
// korvane_page_pch); nothing links it.

#pragma once
// Registers the editing tools by name (search, line zoom, key combinations)
// and the tag case used when saving. Called from main().
void InstallEditingTools();

-- The user's saved system prompts. Unlike the other tables, times are UTC texts as datetime('now') writes them.
CREATE TABLE IF NOT EXISTS system_prompts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    prompt TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX IF NOT EXISTS idx_system_prompts_name ON system_prompts (name);

-- An UPDATE that writes its own updated_at keeps it; any other UPDATE refreshes it.
CREATE TRIGGER IF NOT EXISTS update_system_prompts_timestamp
AFTER UPDATE ON system_prompts
FOR EACH ROW
WHEN OLD.updated_at = NEW.updated_at
BEGIN
    UPDATE system_prompts SET updated_at = datetime('now') WHERE id = NEW.id;
END;

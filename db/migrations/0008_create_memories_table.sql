-- Facts drawn from finished conversation turns. source_conversation_id has no foreign key on purpose:
-- memories outlive their conversation.
CREATE TABLE IF NOT EXISTS memories (
    id TEXT PRIMARY KEY NOT NULL,
    content TEXT NOT NULL,
    source_conversation_id TEXT NOT NULL,
    tags TEXT NOT NULL DEFAULT '[]',
    importance INTEGER NOT NULL DEFAULT 1,
    created_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000)
);

-- External-content index: it keeps no copy of the text, so the triggers below must keep it in step
-- with memories. tags is indexed as its JSON text, which makes each keyword a searchable word.
CREATE VIRTUAL TABLE IF NOT EXISTS memories_fts USING fts5(
    content,
    tags,
    content='memories',
    content_rowid='rowid'
);

CREATE TRIGGER IF NOT EXISTS memories_ai
AFTER INSERT ON memories
BEGIN
    INSERT INTO memories_fts (rowid, content, tags) VALUES (NEW.rowid, NEW.content, NEW.tags);
END;

-- An external-content table forgets a row only through its 'delete' command, given the old values.
CREATE TRIGGER IF NOT EXISTS memories_ad
AFTER DELETE ON memories
BEGIN
    INSERT INTO memories_fts (memories_fts, rowid, content, tags) VALUES ('delete', OLD.rowid, OLD.content, OLD.tags);
END;

CREATE TRIGGER IF NOT EXISTS memories_au
AFTER UPDATE ON memories
BEGIN
    INSERT INTO memories_fts (memories_fts, rowid, content, tags) VALUES ('delete', OLD.rowid, OLD.content, OLD.tags);
    INSERT INTO memories_fts (rowid, content, tags) VALUES (NEW.rowid, NEW.content, NEW.tags);
END;

CREATE INDEX IF NOT EXISTS idx_memories_conversation ON memories (source_conversation_id);
CREATE INDEX IF NOT EXISTS idx_memories_importance ON memories (importance DESC);
CREATE INDEX IF NOT EXISTS idx_memories_created ON memories (created_at DESC);

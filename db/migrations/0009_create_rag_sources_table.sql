-- Knowledge sources the assistant may read while answering: a web page or a document on disk.
CREATE TABLE IF NOT EXISTS rag_sources (
    id TEXT PRIMARY KEY NOT NULL,
    title TEXT NOT NULL,
    description TEXT NOT NULL,
    source_type TEXT NOT NULL CHECK (source_type IN ('url', 'file')),
    source_value TEXT NOT NULL,
    is_active INTEGER NOT NULL DEFAULT 1,
    created_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000),
    updated_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000)
);

-- This one matches the row by its new id; the other updated_at triggers match the old one.
CREATE TRIGGER IF NOT EXISTS rag_sources_updated_at
AFTER UPDATE ON rag_sources
FOR EACH ROW
BEGIN
    UPDATE rag_sources SET updated_at = unixepoch() * 1000 WHERE id = NEW.id;
END;

CREATE INDEX IF NOT EXISTS idx_rag_sources_active ON rag_sources (is_active);

-- A whole sales call kept apart from the chat history. product_id deliberately has no foreign key:
-- a session keeps naming its product after the product is deleted.
CREATE TABLE IF NOT EXISTS call_sessions (
    id TEXT PRIMARY KEY NOT NULL,
    started_at INTEGER NOT NULL,
    ended_at INTEGER,
    duration_secs INTEGER,
    prospect_name TEXT NOT NULL DEFAULT '',
    company_name TEXT NOT NULL DEFAULT '',
    product_id TEXT,
    transcript TEXT NOT NULL DEFAULT '',
    signal_timeline TEXT NOT NULL DEFAULT '[]',
    final_signal_score INTEGER,
    talk_ratio_rep REAL,
    questions_asked INTEGER,
    longest_monologue_secs INTEGER,
    objections_fired TEXT NOT NULL DEFAULT '[]',
    competitors_mentioned TEXT NOT NULL DEFAULT '[]',
    ai_coach_verdict TEXT NOT NULL DEFAULT '',
    result_tag TEXT NOT NULL DEFAULT 'unknown' CHECK (result_tag IN ('won', 'lost', 'followup', 'unknown')),
    crm_pushed INTEGER NOT NULL DEFAULT 0,
    crm_type TEXT,
    crm_record_id TEXT,
    rep_notes TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000),
    updated_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000)
);

CREATE INDEX IF NOT EXISTS idx_call_sessions_started_at ON call_sessions (started_at DESC);
CREATE INDEX IF NOT EXISTS idx_call_sessions_result_tag ON call_sessions (result_tag);
CREATE INDEX IF NOT EXISTS idx_call_sessions_product_id ON call_sessions (product_id);

CREATE TRIGGER IF NOT EXISTS call_sessions_updated_at
AFTER UPDATE ON call_sessions
FOR EACH ROW
BEGIN
    UPDATE call_sessions SET updated_at = (unixepoch() * 1000) WHERE id = OLD.id;
END;

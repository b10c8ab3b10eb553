/** What the post-call analysis asks of the model; the transcript follows it in the system prompt. */
export const CALL_ANALYSIS_PROMPT = `You are an elite sales coach analyzing a sales call transcript.

Analyze the conversation below and return ONLY a valid JSON object — no markdown, no explanation, just JSON.

Return this exact structure:
{
  "prospect_name": string or null,
  "company_name": string or null,
  "outcome": "won" | "lost" | "follow_up" | "no_decision" | "unknown",
  "deal_score": number 0-100,
  "final_stage": "discovery" | "evaluation" | "decision" | "closing",
  "objection_count": number,
  "objection_types": string[],
  "buy_signal_count": number,
  "buy_signal_types": string[],
  "competitor_count": number,
  "competitors_mentioned": string[],
  "pain_points": string[],
  "next_steps": string[],
  "budget_mentioned": boolean,
  "timeline_mentioned": string or null,
  "follow_up_date": string or null,
  "rep_talk_ratio": number,
  "prospect_talk_ratio": number,
  "total_exchanges": number,
  "ai_verdict": "3-5 sentence direct coach feedback",
  "strengths": ["what went well", "..."],
  "improvements": ["what to fix", "..."],
  "call_summary": "2-3 sentence plain summary of the call"
}`;

import {
  Calendar,
  Clock,
  Contact,
  FileText,
  Flame,
  Globe,
  Loader2,
  Mail,
  Send,
  Sheet,
  Sparkles,
  Target,
  TrendingUp,
  Video,
  Zap,
} from "lucide-react";
import { type ComponentType, useEffect, useState } from "react";

import { useApp } from "@/core/useApp";
import type { Conversation } from "@/data/conversation";
import { getConversation } from "@/data/conversationStore";
import { ImageAttachmentsPopover } from "@/dashboard/ImageAttachmentsPopover";
import { PageLayout } from "@/dashboard/PageLayout";
import { SessionMessageList } from "@/dashboard/SessionMessageList";
import { useSessionChat } from "@/dashboard/useSessionChat";
import { VoiceInputPopover } from "@/dashboard/VoiceInputPopover";
import { VoiceRecorder } from "@/dashboard/VoiceRecorder";
import { Badge } from "@/ui/Badge";
import { Button } from "@/ui/Button";
import { Card } from "@/ui/Card";
import { cn } from "@/ui/cn";
import { Textarea } from "@/ui/Textarea";

const COMPANION_CONVERSATION_ID = "ai_employee";
const TRY_NOW_QUESTION = "Show me what you can do";

type Icon = ComponentType<{ className?: string }>;

const STATISTICS: ReadonlyArray<{ icon: Icon; value: string; label: string }> = [
  { icon: TrendingUp, value: "70%", label: "Tasks Automated" },
  { icon: Clock, value: "15min", label: "Time per Call" },
  { icon: Zap, value: "20+", label: "Daily Actions" },
];

const CAPABILITIES: ReadonlyArray<{
  icon: Icon;
  name: string;
  description: string;
  value: string;
  badge?: " Hot" | "Soon";
}> = [
  { icon: Mail, name: "Gmail", description: "Draft & send emails", value: "20x daily" },
  { icon: Calendar, name: "Calendar", description: "Schedule meetings", value: "3 min saved" },
  {
    icon: Target,
    name: "HubSpot",
    description: "Log calls, update deals",
    value: "15 min/call",
    badge: " Hot",
  },
  { icon: Globe, name: "Web Search", description: "Research prospects", value: "10 min saved" },
  { icon: FileText, name: "Google Docs", description: "Post-call summaries", value: "8 min/call" },
  { icon: Sheet, name: "Google Sheets", description: "Track deals", value: "5 min/update" },
  { icon: Contact, name: "Contacts", description: "Manage prospects", value: "Enterprise", badge: "Soon" },
  { icon: Video, name: "Meet Links", description: "Generate meetings", value: "Enterprise", badge: "Soon" },
];

/** The Sales Companion: what it will do, and a chat on its own stored conversation by "Try Now" or voice. */
export function SalesCompanionPage() {
  const { supportsImages } = useApp();
  const [conversation, setConversation] = useState<Conversation | null>(null);
  const { inputRef, messagesEndRef, ...chat } = useSessionChat(
    COMPANION_CONVERSATION_ID,
    conversation,
    setConversation,
  );
  // A failed dictation is shown in the error strip until the next question or recording.
  const [voiceError, setVoiceError] = useState<string | null>(null);

  useEffect(() => {
    let shown = true;
    getConversation(COMPANION_CONVERSATION_ID)
      .then((loaded) => {
        // A turn that started meanwhile holds the newer conversation.
        if (shown) setConversation((current) => current ?? loaded);
      })
      .catch((failure: unknown) =>
        console.error("Failed to load the Sales Companion conversation:", failure),
      );
    return () => {
      shown = false;
    };
  }, []);

  const ask = (question: string) => {
    setVoiceError(null);
    void chat.submit(question);
  };

  const error = chat.error ?? voiceError;

  return (
    <PageLayout
      title="Sales Companion"
      description="Your AI co-pilot that automates 70% of sales tasks (Coming Soon)"
      isMainTitle={false}
    >
      <div className="flex flex-col gap-6 pb-40">
        <div className="grid grid-cols-3 gap-4">
          {STATISTICS.map(({ icon: StatisticIcon, value, label }) => (
            <Card key={label} className="items-center gap-1 py-4">
              <StatisticIcon className="size-5 text-primary" />
              <p className="text-2xl font-semibold">{value}</p>
              <p className="text-xs text-muted-foreground">{label}</p>
            </Card>
          ))}
        </div>

        <Card className="flex-row items-center justify-between border-primary/40 bg-primary/10 px-6 py-4">
          <div className="flex items-center gap-2 font-medium">
            <Sparkles className="size-5 text-primary" />
            Coming Soon For Enterprise
          </div>
          <Badge>2026</Badge>
        </Card>

        <section className="flex flex-col gap-3">
          <div>
            <h2 className="text-lg font-semibold">What I Can Do For You</h2>
            <p className="text-sm text-muted-foreground">Save 15 minutes on every call</p>
          </div>
          <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
            {CAPABILITIES.map(({ icon: CapabilityIcon, name, description, value, badge }) => (
              <Card
                key={name}
                className={cn("relative gap-1 px-4 py-4", badge === "Soon" && "opacity-80")}
                data-testid="capability"
              >
                {badge && (
                  <Badge
                    variant={badge === "Soon" ? "secondary" : "destructive"}
                    className="absolute top-2 right-2"
                  >
                    {badge === " Hot" && <Flame />}
                    {badge}
                  </Badge>
                )}
                <CapabilityIcon className="size-5 text-primary" />
                <p className="text-sm font-medium">{name}</p>
                <p className="text-xs text-muted-foreground">{description}</p>
                <p className="text-xs font-medium text-primary">{value}</p>
              </Card>
            ))}
          </div>
        </section>

        <Card className="flex-row items-center justify-between px-6 py-4">
          <div>
            <p className="font-medium">Ready to save 15 minutes per call?</p>
            <p className="text-sm text-muted-foreground">Start chatting now</p>
          </div>
          <Button onClick={() => ask(TRY_NOW_QUESTION)}>Try Now</Button>
        </Card>

        <SessionMessageList messages={conversation?.messages ?? []} messagesEndRef={messagesEndRef} />
      </div>

      <div className="fixed right-0 bottom-0 left-0 z-10 flex justify-center p-4 md:left-64">
        <div className="flex w-full max-w-3xl flex-col gap-2 rounded-2xl border bg-background/95 p-3 shadow-lg backdrop-blur">
          {error && (
            <p role="alert" className="rounded-lg bg-destructive/10 px-3 py-2 text-sm text-destructive">
              {error}
            </p>
          )}
          <div className="flex items-end gap-2">
            {chat.isRecording ? (
              <VoiceRecorder
                onTranscriptionComplete={(text) => {
                  chat.setIsRecording(false);
                  ask(text);
                }}
                onCancel={(failure) => {
                  chat.setIsRecording(false);
                  setVoiceError(failure ?? null);
                }}
              />
            ) : (
              <>
                <ImageAttachmentsPopover
                  attachedFiles={chat.attachedFiles}
                  handleFileSelect={chat.handleFileSelect}
                  removeFile={chat.removeFile}
                  onRemoveAllFiles={chat.onRemoveAllFiles}
                  isLoading={chat.isLoading}
                  isFilesPopoverOpen={chat.isFilesPopoverOpen}
                  setIsFilesPopoverOpen={chat.setIsFilesPopoverOpen}
                  disabled={!supportsImages}
                />
                <VoiceInputPopover
                  micOpen={chat.micOpen}
                  setMicOpen={chat.setMicOpen}
                  isRecording={chat.isRecording}
                  setIsRecording={(recording) => {
                    if (recording) setVoiceError(null);
                    chat.setIsRecording(recording);
                  }}
                />
                <Textarea
                  ref={inputRef}
                  rows={1}
                  className="min-h-9 flex-1 resize-none"
                  placeholder="Ask me to draft emails, schedule meetings, research prospects..."
                  value={chat.input}
                  onChange={(event) => chat.setInput(event.target.value)}
                  onPaste={chat.handlePaste}
                  disabled
                />
                <Button size="icon" disabled title="Send" aria-label="Send">
                  {chat.isLoading ? <Loader2 className="animate-spin" /> : <Send />}
                </Button>
              </>
            )}
          </div>
        </div>
      </div>
    </PageLayout>
  );
}

import { Fragment, useCallback, useEffect, useMemo, useRef, useState } from "react";
import {
  BarChart3Icon,
  CheckIcon,
  DownloadIcon,
  FileTextIcon,
  MonitorUpIcon,
  Trash2Icon,
} from "lucide-react";
import { useNavigate, useParams } from "react-router";

import { CallAnalyticsDialog } from "@/dashboard/analytics/CallAnalyticsDialog";
import { useCallAnalytics } from "@/dashboard/analytics/useCallAnalytics";
import { DeleteConversationDialog } from "@/dashboard/calls/DeleteConversationDialog";
import {
  isSellerSide,
  MESSAGE_KINDS,
  messageKind,
  withoutSellerMarkers,
} from "@/dashboard/calls/messageKind";
import { clockTimeWithSeconds, dividerDate, localDayStart } from "@/dashboard/calls/sessionDays";
import { useHistoryManager } from "@/dashboard/calls/useHistoryManager";
import { PageLayout } from "@/dashboard/PageLayout";
import type { Conversation, Message } from "@/data/conversation";
import { getConversation } from "@/data/conversationStore";
import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";
import { EmptyState } from "@/ui/EmptyState";
import { MarkdownMessage } from "@/ui/MarkdownMessage";

const DELETE_FAILED = "Failed to delete conversation. Please try again.";

function TranscriptEntry({ message }: { message: Message }) {
  const kind = MESSAGE_KINDS[messageKind(message)];
  return (
    <div className={cn("relative overflow-hidden rounded-xl border pl-4", kind.card)} data-kind={kind.label}>
      <span className={cn("absolute inset-y-0 left-0 w-0.5", kind.accent)} />
      <span className={cn("absolute inset-x-0 top-0 h-0.5", kind.accent)} />
      <div className="flex flex-row items-center gap-2 pt-3 pr-3">
        <span className={cn("size-2 rounded-full", kind.dot)} />
        <span className="text-xs font-semibold">{kind.label}</span>
        <span className="text-xs text-muted-foreground">{clockTimeWithSeconds(message.timestamp)}</span>
      </div>
      <div className="py-2 pr-3">
        <MarkdownMessage>{withoutSellerMarkers(message.content)}</MarkdownMessage>
      </div>
    </div>
  );
}

function Legend() {
  return (
    <div className="flex flex-wrap gap-4">
      {Object.values(MESSAGE_KINDS).map((kind) => (
        <span key={kind.label} className="flex items-center gap-1.5 text-xs text-muted-foreground">
          <span className={cn("size-2 rounded-full", kind.dot)} />
          {kind.label}
        </span>
      ))}
    </div>
  );
}

/** One call as a timeline of the prospect's words and the suggested replies. */
export function CallTranscriptPage() {
  const { conversationId = "" } = useParams();
  const navigate = useNavigate();
  const history = useHistoryManager();
  const analytics = useCallAnalytics(conversationId);
  const { loadAnalytics, generateAnalytics } = analytics;
  // What was read for which conversation: another route's conversation shows as nothing until its own is read.
  const [loaded, setLoaded] = useState<{ id: string; conversation: Conversation | null }>();
  const [analysed, setAnalysed] = useState<{ id: string; stored: boolean }>();
  const conversation = loaded?.id === conversationId ? loaded.conversation : null;
  const hasAnalytics = analysed?.id === conversationId && analysed.stored;
  const [isAnalyticsOpen, setIsAnalyticsOpen] = useState(false);
  // The conversation whose deletion failed: the message goes when the route shows another one.
  const [deleteFailedFor, setDeleteFailedFor] = useState<string | null>(null);
  const messagesEndRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let current = true;
    getConversation(conversationId)
      .then((found) => current && setLoaded({ id: conversationId, conversation: found }))
      .catch((failure: unknown) => console.error("Failed to load conversation:", failure));
    // A failed read has been logged by the store; the page then offers to create a report.
    loadAnalytics()
      .catch(() => false)
      .then((stored) => current && setAnalysed({ id: conversationId, stored }))
      .catch(() => {});
    return () => {
      current = false;
    };
  }, [conversationId, loadAnalytics]);

  const messages = useMemo(() => conversation?.messages ?? [], [conversation]);
  const entries = messages.filter((message) => !isSellerSide(message));
  const prospectTurns = entries.filter((message) => message.role === "user").length;
  const suggestedReplies = entries.filter((message) => message.role === "assistant").length;

  useEffect(() => {
    if (messages.length === 0) return;
    const timer = setTimeout(() => messagesEndRef.current?.scrollIntoView({ behavior: "smooth" }), 100);
    return () => clearTimeout(timer);
  }, [messages.length]);

  const generate = useCallback(() => {
    const all = messages.map(({ role, content, timestamp }) => ({ role, content, timestamp }));
    return generateAnalytics(all);
  }, [messages, generateAnalytics]);

  const openAnalytics = () => {
    setIsAnalyticsOpen(true);
    if (!hasAnalytics || !analytics.analytics) {
      void generate().then(() => setAnalysed({ id: conversationId, stored: true }));
    }
  };

  const confirmDelete = async () => {
    setDeleteFailedFor(null);
    // A failed deletion leaves the session listed, so the page stays and says so rather than going back.
    if (await history.confirmDelete()) void navigate(-1);
    else setDeleteFailedFor(conversationId);
  };

  const analyticsLabel = analytics.isGenerating
    ? "Analysing…"
    : hasAnalytics
      ? "View Analytics"
      : "Create Analytics";
  const score = hasAnalytics ? analytics.analytics?.deal_score : undefined;

  return (
    <PageLayout
      allowBackButton
      isMainTitle={false}
      title={conversation?.title ?? "Call Transcript"}
      description={`${entries.length} entries · ${prospectTurns} prospect · ${suggestedReplies} suggested replies`}
      rightSlot={
        <div className="flex flex-row gap-2">
          <Button
            variant="outline"
            size="sm"
            disabled={history.isAttached}
            onClick={() => void history.handleAttachToOverlay(conversationId)}
          >
            {history.isAttached ? <CheckIcon /> : <MonitorUpIcon />}
            {history.isAttached ? "Attached" : "Open in Overlay"}
          </Button>
          <Button
            variant="outline"
            size="sm"
            disabled={analytics.isGenerating || entries.length === 0}
            onClick={openAnalytics}
          >
            <BarChart3Icon />
            {analyticsLabel}
          </Button>
          <Button
            variant="outline"
            size="sm"
            disabled={history.isDownloaded}
            onClick={(event) => history.handleDownload(conversation, event)}
          >
            {history.isDownloaded ? <CheckIcon /> : <DownloadIcon />}
            {history.isDownloaded ? "Downloaded" : "Download"}
          </Button>
          <Button variant="outline" size="sm" onClick={() => history.handleDeleteConfirm(conversationId)}>
            <Trash2Icon />
            Delete
          </Button>
        </div>
      }
    >
      {entries.length === 0 ? (
        <EmptyState
          icon={FileTextIcon}
          title="No transcript yet"
          description="Start a call session to begin recording"
        />
      ) : (
        <div className="flex flex-col gap-4">
          <div className="flex flex-row items-center justify-between gap-2 rounded-xl border p-3 text-sm">
            <span>
              {prospectTurns} prospect turns · {suggestedReplies} suggested replies
            </span>
            {typeof score === "number" && (
              <Button variant="outline" size="sm" onClick={() => setIsAnalyticsOpen(true)}>
                {`Deal score: ${score}/100`}
              </Button>
            )}
          </div>
          <Legend />
          {entries.map((message, index) => {
            const previous = entries[index - 1];
            const newDay =
              !previous || localDayStart(previous.timestamp) !== localDayStart(message.timestamp);
            return (
              <Fragment key={message.id}>
                {newDay && (
                  <div className="flex items-center gap-3 text-xs text-muted-foreground" role="separator">
                    <span className="h-px flex-1 bg-border" />
                    {dividerDate(message.timestamp)}
                    <span className="h-px flex-1 bg-border" />
                  </div>
                )}
                <TranscriptEntry message={message} />
              </Fragment>
            );
          })}
        </div>
      )}
      <div ref={messagesEndRef} />
      {deleteFailedFor === conversationId && (
        <p role="alert" className="rounded-lg bg-destructive/10 px-3 py-2 text-sm text-destructive">
          {DELETE_FAILED}
        </p>
      )}
      <DeleteConversationDialog
        deleteConfirm={history.deleteConfirm}
        cancelDelete={history.cancelDelete}
        confirmDelete={confirmDelete}
      />
      <CallAnalyticsDialog
        open={isAnalyticsOpen}
        onClose={() => setIsAnalyticsOpen(false)}
        analytics={analytics.analytics}
        isGenerating={analytics.isGenerating}
        error={analytics.error}
        onRegenerate={() => void generate()}
        conversationTitle={conversation?.title}
      />
    </PageLayout>
  );
}

;
; Run-time library for programs whose stack frames lie on the external
; stack.  The shared routines are in libcore.a51, which must sit beside
; this file.
;
	$INCLUDE(libcore.a51)

; Loads the arguments of an arithmetic routine, the last four bytes pushed
; on the external stack (_SPX is the next free byte; P2 holds the stack's
; page, set by every function's prologue):
;	_SPX-4 _SPX-3	right operand, low and high byte  -> R4, R5
;	_SPX-2 _SPX-1	left operand, low and high byte   -> R2, R3
RTL_ARGS:
	MOV	A,_SPX
	ADD	A,#0FCH
	MOV	R0,A
	MOVX	A,@R0
	MOV	R4,A
	INC	R0
	MOVX	A,@R0
	MOV	R5,A
	INC	R0
	MOVX	A,@R0
	MOV	R2,A
	INC	R0
	MOVX	A,@R0
	MOV	R3,A
	RET
